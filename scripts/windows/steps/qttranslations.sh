# Qt's own texts in other languages (the standard buttons and dialogs). The
# source archive of Debian's qt6-translations is not served here, so its
# compiled catalogues are taken from the binary package of the same Qt
# version (qt6-translations-l10n): a .qm file is the same on every system.
# Installed where the cross-built Qt looks for them (its translations folder,
# found from Qt6Core.dll's place).
# In: ROOT.
mkdir -p "$ROOT/translations"
cp -v /usr/share/qt6/translations/qtbase_*.qm "$ROOT/translations/"
