# Sourced by run and order-functions: the local stand-in service on loopback.

# mewstead_start_standin <program> <port> <data folder> [--fresh]: starts the stand-in in the
# background, sets `standin` to its process id and returns once its port answers (or after 5 s).
mewstead_start_standin() {
  local program=$1 port=$2 data=$3
  shift 3
  "$program" --port "$port" --data "$data" "$@" &
  standin=$!
  for _ in $(seq 1 50); do
    (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break
    sleep 0.1
  done
}

# mewstead_standin_hosts <port>: exports the program's host settings pointing at the stand-in.
mewstead_standin_hosts() {
  local base="http://127.0.0.1:$1"
  export MEWSTEAD_API_BASE="$base" MEWSTEAD_WEB_HOST="$base" MEWSTEAD_CDN_HOST="$base"
  export MEWSTEAD_OSS_HOST="$base/oss" MEWSTEAD_UPDATE_MANIFEST="$base/static/desktop/manifest.json"
  # The platforms' publishing pages are the stand-in's too, under a name of their own (an origin
  # apart from the API's and the web host's): the publishing desk fills them as it fills the sites.
  local sites="http://localhost:$1"
  export MEWSTEAD_CREATOR_HOST_DOUYIN="$sites" MEWSTEAD_CREATOR_HOST_XHS="$sites"
  export MEWSTEAD_CREATOR_HOST_BILIBILI="$sites" MEWSTEAD_CREATOR_HOST_SHIPINHAO="$sites"
}
