#pragma once
// The settings file kinetra.ini in the program folder: the file that G().gSettingsFile names at the
// moment of each call.
//
// The program keeps a copy of the file in memory: it is read at the first call, replaced by what a
// write put on disk, and read again when the file on disk is no longer the one copied (another
// name, or another file, size, time or change time; for a few moments after a change, whose change
// time may still equal the next one's, the bytes are compared as well). So a file edited by another
// program between two calls is seen, and a look-up costs the same at any size of the file.
//
// The file is a profile file of "[section]" lines, each followed by "key=value" lines. Section and
// key names are found without regard to case; a value read loses its leading and trailing blanks and
// tabs and one pair of surrounding quotes ("..." or '...'), and comes back whole. A missing file,
// section or key reads as the empty text. Only a regular file of at most 64 MB is read: any other
// file (a FIFO, a device, a folder, a larger file) reads as empty, and the error box says once what
// is wrong with it; writes to it are refused (nothing is ever written into a FIFO or a device)
// and the error box says so once. A write creates the file, the section or the key when
// missing and otherwise replaces the value in place; every other line of the file stays as it was,
// byte for byte. New lines end in CR LF; files with LF or CR line ends are read as well. An empty
// value is written as "key=" (the key stays). A value cannot break the file: its CR and LF
// characters are removed before it is written. Texts are written in UTF-8; a line that is not valid
// UTF-8 is read as Windows-1252.
//
// A write goes to the file whole or not at all: when the file cannot be written it keeps its old
// contents, the write returns false and the error box tells the user (once, until a write succeeds
// again); the copy in memory keeps the old contents as well, so reads give what the file holds and
// the next write starts from it (a value that must hold for the session is kept by its caller,
// as the remembered lists do, or written with WriteUserSetting). Names that cannot be stored
// (empty, with CR, LF or NUL, "]" in a section, "=" in a key) write nothing and return false.
#include <QList>
#include <QString>

#include <utility>

struct stat;

QString ReadSetting(const QString& section, const QString& key);
bool WriteSetting(const QString& section, const QString& key, const QString& value);
// A setting the user chose (an option of the Options tab): written as WriteSetting writes it. When
// the file cannot take it, the value still holds for this session: ReadSetting gives it, and the
// next write of the file that succeeds, whatever it writes, stores it as well.
bool WriteUserSetting(const QString& section, const QString& key, const QString& value);

// Several keys of one section in one write of the file.
bool WriteSettings(const QString& section, const QList<std::pair<QString, QString>>& entries);

// How the state of the settings file (its file, size and times) is learnt: stat(2) unless a test
// puts in a file system whose clock it decides. nullptr puts stat(2) back.
using FileStatusFunction = int (*)(const char* path, struct stat* info);
void SetSettingsFileStatus(FileStatusFunction function);

// "yes" without regard to case.
bool IsYes(const QString& value);

// The tooltips switch: on for every value but "no" (any case); an empty or missing value takes the
// state just read for the choose-browser switch.
bool IsToolTipsOn(const QString& value, bool chooseBrowserBeforePreview);

// Stored passwords are scrambled with a key text of 19 characters. The key comes from the
// environment variable KINETRA_PASSWORD_KEY when that holds exactly 19 characters, each with a
// single-byte code (Latin-1); otherwise the default key kDefaultPasswordKey is used. Both ends that
// scramble and unscramble a password must use the same key.
inline constexpr char kPasswordKeyVariable[] = "KINETRA_PASSWORD_KEY";
inline constexpr char kDefaultPasswordKey[] = "Kx7#pQ2!vL9@mZ4$tR8";
QString PasswordKey();

// Exclusive-or of each character (as a single-byte code, 0 to 255) with the key character at the
// same position, the key repeating after 19 characters. Applying it twice gives the text back.
QString ScrambleText(const QString& text);
// With mode "DEC" (any case): a stored password without a comma is the password itself; otherwise
// it is the scrambled password's character codes in decimal, joined by ",". Other modes give the
// stored text back unchanged.
QString EncDecPassword(const QString& stored, const QString& mode);

// Sections and keys of the settings file.
namespace Ini {
// sections
inline const QString General = QStringLiteral("General");
inline const QString FileLocations = QStringLiteral("File Locations");
inline const QString Editing = QStringLiteral("Editing");
inline const QString WebServer = QStringLiteral("Web Server");
inline const QString BrowserList = QStringLiteral("BROWSERLIST");
inline const QString UrlCombo = QStringLiteral("URLCOMBO");
inline const QString HostCombo = QStringLiteral("HOSTCOMBO");

// "General": written "Yes" or "False"; "yes" (any case) skips the tutorial at start-up.
inline const QString Tutorial = QStringLiteral("INI_GEN_TUTORIAL");
// "General": "Yes" or "No"; see IsToolTipsOn.
inline const QString ToolTips = QStringLiteral("ToolTips");
// "General": "Yes" or "No".
inline const QString ChooseBrowser = QStringLiteral("Choose Browser Before Preview");
// "General", never written.
inline const QString AbsoluteReferences = QStringLiteral("Always Use Absolute References");
inline const QString DisableDde = QStringLiteral("Disable DDE");
// "File Locations": the Options tab's default folder; "Web Server" (never written): the preset
// remote folder of the upload window.
inline const QString DefaultDirectory = QStringLiteral("Default Directory");
// "File Locations": the browser program's full path.
inline const QString DefaultBrowser = QStringLiteral("Default Browser");
// "Editing", never written.
inline const QString DefaultDocumentExtension = QStringLiteral("Default Document Extension");
// "Web Server", never written.
inline const QString DefaultLogin = QStringLiteral("Default Login");
inline const QString DefaultPassword = QStringLiteral("Default Password"); // stored form, see EncDecPassword

// Remembered lists: the stem followed by a digit 0 to 9 ("BROWSER0", "COMBO9").
inline const QString BrowserStem = QStringLiteral("BROWSER"); // in BrowserList
inline const QString ComboStem = QStringLiteral("COMBO");     // in UrlCombo and HostCombo

// The written forms of the yes/no settings.
inline const QString Yes = QStringLiteral("Yes");
inline const QString No = QStringLiteral("No");
inline const QString False = QStringLiteral("False");
} // namespace Ini
