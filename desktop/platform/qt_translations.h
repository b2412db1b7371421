#pragma once
// Qt's own texts (the file, folder and print dialogs, their buttons) in Chinese, as every text
// of the program is. Debian ships the catalogues in qt6-translations-l10n.

// Loads Qt's Chinese catalogue from the folder Qt was built to read translations from and
// installs it on the application (which owns it); null (and Qt's texts stay in English) when
// the catalogue is missing. Makes simplified Chinese (China) the default locale first, so Qt's
// month and day names (date pickers, calendars) are Chinese on a machine of any language.
class QTranslator;
QTranslator *installQtTranslations();
