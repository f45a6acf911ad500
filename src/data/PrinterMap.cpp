/*
 * Maps a printer named in a print format to this workstation's printer. It scans a text map for
 * the stored name followed by a comma. The Tfdm overload only supplies the map's path and the
 * message service.
 */
#include "data/PrinterMap.h"

#include "shell/Messages.h"
#include "shell/Tfdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace qv {

QString nombre_impresora(const QString& mapFile, const QString& stored, MessageService& messages) {
    QFile file(mapFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        messages.error(texts::kErrorOpeningFile + QFileInfo(mapFile).absoluteFilePath());
        return {};
    }
    // With stored "HP" the key is "HP,", so a line "HP2,Local" does not match.
    const QString key = stored + QLatin1Char(',');
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        const qsizetype at = line.indexOf(key);
        if (at < 0) continue;
        const QString candidate = line.mid(at + key.size());
        // A matching line with nothing after the comma does not end the search, so a later line
        // may still answer.
        if (!candidate.isEmpty()) return candidate;
    }
    return {};
}

QString nombre_impresora(Tfdm& dm, const QString& stored) {
    return nombre_impresora(QDir(dm.diraplicacion()).filePath("impresoras.cfg"), stored,
                            dm.messages());
}

} // namespace qv
