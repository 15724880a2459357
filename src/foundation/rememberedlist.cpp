#include "rememberedlist.h"
#include "settings.h"

RememberedList::RememberedList(const QString& section, const QString& keyStem,
                               Qt::CaseSensitivity caseSensitivity, bool commitEmpty)
    : m_section(section), m_keyStem(keyStem), m_caseSensitivity(caseSensitivity), m_commitEmpty(commitEmpty)
{
}

// RememberedList keeps up to MaxEntries texts, newest first, mirrored in one settings section
// under stem-plus-index keys. commit moves or adds a text, trims the list and writes all of it
// back; remove changes memory only, and load rereads the file only while no write has failed.
void RememberedList::load()
{
    // After a failed write, the session's list stays rather than being replaced by the file's
    // older list.
    if (m_unsaved)
        return;
    m_entries.clear();
    for (int n = 0; n < MaxEntries; ++n) {
        const QString value = ReadSetting(m_section, key(n));
        if (!value.isEmpty())
            m_entries.append(value);
    }
}

RememberedList::Commit RememberedList::commit(const QString& text)
{
    if (text.isEmpty() && !m_commitEmpty)
        return Commit::Ignored;
    qsizetype found = -1;
    // Scanning from the end picks the last equal entry. For example, with entries "x" and "X"
    // compared without case, committing "x" moves "X" to the top.
    for (qsizetype i = m_entries.size() - 1; i >= 0 && found < 0; --i)
        if (m_entries[i].compare(text, m_caseSensitivity) == 0)
            found = i;
    if (found >= 0) {
        m_entries.move(found, 0);
    } else {
        m_entries.prepend(text);
        while (m_entries.size() > MaxEntries)
            m_entries.removeLast();
    }
    // A successful write clears m_unsaved, so the next load reads the file again.
    m_unsaved = !save();
    return m_unsaved ? Commit::NotSaved : Commit::Saved;
}

void RememberedList::remove(int index)
{
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}

bool RememberedList::save() const
{
    QList<std::pair<QString, QString>> keys;
    // Keys past the last entry are written empty.
    for (int n = 0; n < MaxEntries; ++n)
        keys.append({key(n), n < m_entries.size() ? m_entries[n] : QString()});
    return WriteSettings(m_section, keys);
}

RememberedList& rememberedHosts()
{
    static RememberedList list(Ini::HostCombo, Ini::ComboStem, Qt::CaseInsensitive, false);
    return list;
}

RememberedList& rememberedBrowsers()
{
    static RememberedList list(Ini::BrowserList, Ini::BrowserStem, Qt::CaseSensitive, true);
    return list;
}
