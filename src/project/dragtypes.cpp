#include "dragtypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

QMimeData* fileListMimeData(const FileListDrag& drag)
{
    QJsonObject o;
    o.insert(QStringLiteral("folder"), drag.folder);
    o.insert(QStringLiteral("selected"), QJsonArray::fromStringList(drag.selected));
    o.insert(QStringLiteral("current"), drag.current);
    auto* data = new QMimeData;
    data->setData(QLatin1String(kFileListMimeType), QJsonDocument(o).toJson(QJsonDocument::Compact));
    return data;
}

bool readFileListMimeData(const QMimeData* data, FileListDrag& drag)
{
    if (!data || !data->hasFormat(QLatin1String(kFileListMimeType)))
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data->data(QLatin1String(kFileListMimeType)), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    const QJsonValue folder = o.value(QStringLiteral("folder"));
    const QJsonValue selected = o.value(QStringLiteral("selected"));
    const QJsonValue current = o.value(QStringLiteral("current"));
    if (!folder.isString() || !selected.isArray() || !current.isString())
        return false;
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
