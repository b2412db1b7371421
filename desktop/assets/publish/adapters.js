// The publishing adapter: runs in the host's own world of a platform's publishing
// page. It tells the host whether the user is logged in and what page this is,
// fills the form with a payload (media fetched from the host in chunks through
// "mewsteadFile") and stops before the platform's publish button. The per-platform
// selectors below follow the sites as they were last seen; a site that changed
// reports "error" and the user fills by hand.
(function () {
  if (window.__mewstead && window.__mewstead.__v === 5) return;
  var host = window.__mewsteadHost;
  var send = function (event) { if (host) host.call('mewstead', event); };
  var log = function (message) { send({ type: 'log', message: String(message) }); };
  var cancelled = 0;

  var sites = {
    douyin: { login: /login|passport/, upload: /content\/upload/, edit: /content\/post/, manage: /content\/manage/,
              title: 'input[placeholder*="标题"]', body: '[contenteditable="true"]', publish: /发布/ },
    xhs: { login: /login/, upload: /publish\/publish/, edit: /publish\/publish.*edit/, manage: /new\/note-manager/,
           title: 'input[placeholder*="标题"]', body: '[contenteditable="true"]', publish: /发布/ },
    bilibili: { login: /login|passport/, upload: /upload\/video\/frame/, edit: /upload\/video\/edit/, manage: /upload-manager/,
                title: 'input[placeholder*="标题"]', body: '[contenteditable="true"], textarea', publish: /立即投稿/ },
    shipinhao: { login: /login/, upload: /post\/create/, edit: /post\/edit/, manage: /post\/list/,
                 title: 'input[placeholder*="标题"], input[placeholder*="概括"]', body: '[contenteditable="true"]', publish: /发表/ }
  };

  function pageKind(key) {
    var s = sites[key] || {}, u = location.href;
    if (s.login && s.login.test(u)) return 'login';
    if (s.edit && s.edit.test(u)) return 'edit';
    if (s.upload && s.upload.test(u)) return 'upload';
    if (s.manage && s.manage.test(u)) return 'manage';
    return 'other';
  }

  function loggedIn(key) {
    var kind = pageKind(key);
    if (kind === 'login') return false;
    if (document.querySelector('[class*="qrcode"], [class*="login-box"], [class*="loginBox"]')) return false;
    if (document.querySelector('[class*="avatar"], [class*="user-info"], [class*="userInfo"]')) return true;
    return undefined;
  }

  function detect(key) {
    var state = { page: pageKind(key), url: location.href };
    var l = loggedIn(key);
    if (l !== undefined) state.loggedIn = l;
    return state;
  }

  // A filled form waits for the user's own press of the publish button. Most sites then load
  // their works page afresh, which ends this document and its watch: the fill is remembered in
  // the tab's session storage, and the works page's load reports it published.
  var pendingKey = function (key) { return '__mewstead_filled_' + key; };
  function remember(key, id) {
    try { sessionStorage.setItem(pendingKey(key), JSON.stringify({ id: id, from: location.href })); } catch (e) {}
  }
  function recall(key) {
    try { return JSON.parse(sessionStorage.getItem(pendingKey(key)) || 'null'); } catch (e) { return null; }
  }
  function forget(key) {
    try {
      if (key) { sessionStorage.removeItem(pendingKey(key)); return; }
      for (var k in sites) sessionStorage.removeItem(pendingKey(k));
    } catch (e) {}
  }
  function reportPublished(key) {
    var pending = recall(key);
    if (!pending || pageKind(key) !== 'manage' || location.href === pending.from) return false;
    forget(key);
    send({ type: 'published', projectId: pending.id, url: location.href });
    return true;
  }

  function wait(ms) { return new Promise(function (r) { setTimeout(r, ms); }); }

  async function waitFor(selector, token, tries) {
    for (var i = 0; i < (tries || 60); i++) {
      if (token !== cancelled) throw new Error('已取消');
      var el = document.querySelector(selector);
      if (el) return el;
      await wait(500);
    }
    throw new Error('页面上找不到 ' + selector);
  }

  function setValue(el, text) {
    if (el.isContentEditable) {
      el.focus();
      el.textContent = text;
      el.dispatchEvent(new InputEvent('input', { bubbles: true }));
      return;
    }
    var proto = el instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
    Object.getOwnPropertyDescriptor(proto, 'value').set.call(el, text);
    el.dispatchEvent(new Event('input', { bubbles: true }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
  }

  async function fetchFile(url, token) {
    var parts = [];
    for (var index = 0; ; index++) {
      if (token !== cancelled) throw new Error('已取消');
      var chunk = await host.call('mewsteadFile', { url: url, index: index });
      if (!chunk) break;
      var raw = atob(chunk), bytes = new Uint8Array(raw.length);
      for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
      parts.push(bytes);
    }
    if (!parts.length) throw new Error('素材下载失败');
    var name = (url.split('?')[0].split('/').pop()) || 'media';
    return new File(parts, name);
  }

  async function fill(key, payload, id) {
    var token = ++cancelled;
    var s = sites[key];
    forget(key);
    try {
      if (!s) throw new Error('不认识的平台');
      var input = await waitFor('input[type="file"]', token);
      var files = [];
      for (var i = 0; i < payload.media.length; i++) {
        log('取素材 ' + (i + 1) + '/' + payload.media.length);
        files.push(await fetchFile(payload.media[i], token));
      }
      var list = new DataTransfer();
      files.forEach(function (f) { list.items.add(f); });
      input.files = list.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
      send({ type: 'progress', step: 'edit_page' });
      var title = await waitFor(s.title, token);
      setValue(title, payload.title || '');
      var body = document.querySelector(s.body);
      if (body) {
        var tags = (payload.tags || []).map(function (t) { return '#' + t; }).join(' ');
        setValue(body, (payload.body || '') + (tags ? '\n' + tags : ''));
      }
      if (token !== cancelled) return;
      send({ type: 'filled', projectId: id });
      remember(key, id);
      watchPublished(key, token);
    } catch (e) {
      if (token === cancelled) send({ type: 'error', message: String(e && e.message || e) });
    }
  }

  // A site that moves to its works page without loading a new document.
  function watchPublished(key, token) {
    var timer = setInterval(function () {
      if (token !== cancelled) { clearInterval(timer); return; }
      if (reportPublished(key)) clearInterval(timer);
    }, 1000);
  }

  window.__mewstead = {
    __v: 5,
    detect: detect,
    afterLoad: function (key) {
      send({ type: 'state', loggedIn: loggedIn(key), page: pageKind(key), url: location.href });
      reportPublished(key);
    },
    fill: function (key, payload, id) { fill(key, payload, id); },
    cancelPending: function () { cancelled++; forget(); }
  };
})();
