#pragma once
// A remembered-entry list: the URLs of the link box, the browsers of the browser choice and the
// upload hosts. At most 10 entries, newest first, kept in one section of the settings file under
// the keys stem + 0 .. stem + 9 ("COMBO0", "BROWSER9").
//
// The owner of the combo box loads the list when its window opens, commits the box's text on Enter
// (and wherever else its window commits), and fills the box from entries() afterwards. Each list
// lives for the whole session (a window that opens again finds the entries that could not be
// written): rememberedHosts() and rememberedBrowsers() below, and the link URLs of the Effects tab.
#include <QString>
#include <QStringList>

class RememberedList {
public:
    static constexpr int MaxEntries = 10;

    // caseSensitivity: how a committed text is compared with the entries (URLs and hosts without
    // regard to case, browsers exactly). commitEmpty: whether an empty text is committed as an empty
    // entry (browsers) or ignored (URLs and hosts).
    RememberedList(const QString& section, const QString& keyStem, Qt::CaseSensitivity caseSensitivity,
                   bool commitEmpty);

    // Reads the keys 0 to 9 in order; empty values are skipped, so later entries close up. While
    // the list holds entries that could not be written, those stay and the file is not read.
    void load();

    enum class Commit {
        Ignored,  // an empty text that is not committed: nothing changed or written
        Saved,    // the list changed and was written
        NotSaved, // the list changed for this session; the file could not be written (the error
                  // box has told the user) and keeps its old list
    };
    // Puts the text on top: the last entry equal to it moves there with its stored letter case;
    // otherwise the text goes there and a full list loses its tenth entry. Then the list is written
    // back in one write of the settings file.
    Commit commit(const QString& text);

    // Removes an entry from the list only; the file keeps it until the next commit writes the list.
    // An index out of range changes nothing.
    void remove(int index);

    const QStringList& entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }
    QString section() const { return m_section; }
    QString key(int index) const { return m_keyStem + QString::number(index); }

private:
    // Keys 0 to count - 1 get the entries; the keys above, up to 9, are emptied so that an entry
    // removed or moved does not come back at the next load.
    bool save() const;

    QString m_section;
    QString m_keyStem;
    Qt::CaseSensitivity m_caseSensitivity;
    bool m_commitEmpty;
    QStringList m_entries;
    bool m_unsaved = false;
};

// The upload hosts: section "HOSTCOMBO", keys "COMBO0" .. "COMBO9", compared without regard to
// case, an empty text never committed.
RememberedList& rememberedHosts();
// The browsers of the browser choice: section "BROWSERLIST", keys "BROWSER0" .. "BROWSER9",
// compared exactly, an empty text committed as an empty entry.
RememberedList& rememberedBrowsers();
