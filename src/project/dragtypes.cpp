/*
 * Packs the file list's and the thumbnails' drags into QMimeData as compact JSON objects under
 * their own MIME types, and reads them back on a drop. Each object is stamped with this process's
 * id. Reading accepts it only when the type is present, the bytes parse to a JSON object, the id
 * matches and every field has the expected JSON type. Otherwise the drop is refused and the output
 * argument is left as it was.
 */
#include "dragtypes.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <cmath>
#include <limits>

namespace {

// Every drag names the run it comes from, so that a drop from another run is not taken for ours.
const QString kProcessKey = QStringLiteral("pid");

QString thisProcess()
{
    return QString::number(QCoreApplication::applicationPid());
}

// o is taken by value, so the id goes onto a copy; the caller takes ownership of the new object.
QMimeData* mimeData(const char* type, QJsonObject o)
{
    o.insert(kProcessKey, thisProcess());
    auto* data = new QMimeData;
    data->setData(QLatin1String(type), QJsonDocument(o).toJson(QJsonDocument::Compact));
    return data;
}

// The object carried under the type, when it is ours and from this run.
bool readOurs(const QMimeData* data, const char* type, QJsonObject& o)
{
    if (!data || !data->hasFormat(QLatin1String(type)))
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data->data(QLatin1String(type)), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    o = doc.object();
    const QJsonValue process = o.value(kProcessKey);
    // The id is compared as text, so the same drag type from another run of the program is
    // refused.
    return process.isString() && process.toString() == thisProcess();
}

} // namespace

QMimeData* fileListMimeData(const FileListDrag& drag)
{
    QJsonObject o;
    o.insert(QStringLiteral("folder"), drag.folder);
    o.insert(QStringLiteral("selected"), QJsonArray::fromStringList(drag.selected));
    o.insert(QStringLiteral("current"), drag.current);
    return mimeData(kFileListMimeType, o);
}

bool readFileListMimeData(const QMimeData* data, FileListDrag& drag)
{
    QJsonObject o;
    if (!readOurs(data, kFileListMimeType, o))
        return false;
    const QJsonValue folder = o.value(QStringLiteral("folder"));
    const QJsonValue selected = o.value(QStringLiteral("selected"));
    const QJsonValue current = o.value(QStringLiteral("current"));
    if (!folder.isString() || !selected.isArray() || !current.isString())
        return false;
    // Filled in a local first, so a non-string entry in selected returns false with drag
    // unchanged.
    FileListDrag read;
    read.folder = folder.toString();
    read.current = current.toString();
    for (const QJsonValue& v : selected.toArray()) {
        if (!v.isString())
            return false;
        read.selected << v.toString();
    }
    drag = read;
    return true;
}

QMimeData* thumbnailMimeData(int index)
{
    QJsonObject o;
    o.insert(QStringLiteral("index"), index);
    return mimeData(kThumbnailMimeType, o);
}

bool readThumbnailMimeData(const QMimeData* data, int& index)
{
    QJsonObject o;
    if (!readOurs(data, kThumbnailMimeType, o))
        return false;
    const QJsonValue value = o.value(QStringLiteral("index"));
    // JSON keeps every number as a double, so the index is checked as one before it becomes an
    // int.
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // Only whole numbers from 1 to the largest int pass: 0, 2.5 and 3e10 fail, and so does NaN,
    // because both of its comparisons are false and the negated test then refuses it.
    if (!(d >= 1 && d <= std::numeric_limits<int>::max()) || d != std::floor(d))
        return false;
    index = int(d);
    return true;
}
