/*
 * Keeps import profiles in the company database: one header row in importacion_perfiles holds the
 * kind, the file type, the three characters and the encoding choice, and one row per datum in
 * importacion_perfiles_datos holds its column, width and whether it is imported. saveProfile
 * writes both tables in one transaction and replaces the data rows wholesale. loadProfile reads
 * them back and lays them over the kind's stored layout, so a datum the profile lacks keeps the
 * layout's values and a profile row for a datum the layout lacks is dropped. Each function that
 * takes a name trims it first.
 */
#include "import/Profiles.h"

#include <algorithm>
#include <map>

namespace qv::import {

namespace {

// IMPE_CODIFICACION: the encoding chosen, or detection.
const QString kDetect = QStringLiteral("DETECTAR");
// Only these two values give a loaded profile an encoding; DETECTAR, or any other text, leaves it
// empty, so the file's own encoding is detected.
const QString kUtf8 = QStringLiteral("UTF-8");
const QString kWindows1252 = QStringLiteral("WINDOWS-1252");

// A character column: null for none.
Value characterValue(QChar c) {
    return c.isNull() ? Value() : Value(QString(c));
}

// NULL or an empty text reads as the null character (none, or the workstation's); a longer text
// gives only its first character.
QChar characterOf(const Value& v) {
    const QString text = v.isNull() ? QString() : v.toString();
    return text.isEmpty() ? QChar() : text.front();
}

} // namespace

QStringList profileNames(fb::Database& company) {
    fb::Transaction tra(company, fb::TransactionOptions::lookup());
    QStringList names;
    for (const auto& row :
         fb::selectAll(tra, "select impe_nombre from importacion_perfiles order by impe_nombre"))
        names << row[0].toString();
    return names;
}

std::optional<Profile> loadProfile(fb::Database& company, const QString& name) {
    const QString key = name.trimmed();
    Profile profile;
    std::map<QString, MappingRow> columns;
    {
        fb::Transaction tra(company, fb::TransactionOptions::lookup());
        const auto rows = fb::selectAll(
            tra,
            "select impe_nombre, impe_tipo, impe_tipoarchivo, impe_separador, impe_delimitador, "
            "impe_decimal, impe_codificacion from importacion_perfiles where impe_nombre = ?",
            {key});
        if (rows.empty()) return std::nullopt;
        const auto& row = rows.front();
        profile.name = row[0].toString();
        // Any stored kind other than 9 loads as Cuentas, and any file type other than 0 loads as
        // delimited.
        profile.format.kind = row[1].toInt() == static_cast<int>(Kind::Movimientos)
                                  ? Kind::Movimientos
                                  : Kind::Cuentas;
        profile.format.type = row[2].toInt() == static_cast<int>(FileType::AnchoFijo)
                                  ? FileType::AnchoFijo
                                  : FileType::Delimitado;
        profile.format.separator = characterOf(row[3]);
        profile.format.delimiter = characterOf(row[4]);
        profile.format.decimalSeparator = characterOf(row[5]);
        const QString encoding = row[6].toString().trimmed();
        if (encoding == kUtf8)
            profile.format.encoding = Encoding::Utf8;
        else if (encoding == kWindows1252)
            profile.format.encoding = Encoding::Windows1252;
        // Still inside the lookup transaction. Keys are trimmed and upper-cased so that a datum
        // matches the layout whatever its case.
        for (const auto& data : fb::selectAll(tra,
                                              "select impd_dato, impd_columna, impd_ancho, "
                                              "impd_importar from importacion_perfiles_datos "
                                              "where impe_nombre = ?",
                                              {key})) {
            MappingRow r;
            r.columna = static_cast<int>(data[1].toInt());
            r.ancho = static_cast<int>(data[2].toInt());
            // Only "S" means imported; saveProfile writes "S" or "N".
            r.importar = data[3].toString() == "S";
            columns.emplace(data[0].toString().trimmed().toUpper(), r);
        }
    }
    // Read after the transaction above has closed. Every datum of the layout appears; profile rows
    // match it by upper-cased name. Because the sort below is stable, ties such as the data at
    // column 0 (not in the file) keep the layout's order.
    profile.format.mapping = storedMapping(company, profile.format.kind);
    // Data the profile has no row for keep the layout's column, width and choice.
    for (MappingRow& row : profile.format.mapping) {
        const auto it = columns.find(row.dato.toUpper());
        if (it == columns.end()) continue;
        row.columna = it->second.columna;
        row.ancho = it->second.ancho;
        row.importar = it->second.importar;
    }
    // Last column first, as the layouts are shown.
    std::stable_sort(
        profile.format.mapping.begin(), profile.format.mapping.end(),
        [](const MappingRow& a, const MappingRow& b) { return a.columna > b.columna; });
    return profile;
}

void saveProfile(fb::Database& company, const Profile& profile) {
    const QString key = profile.name.trimmed();
    const Format& f = profile.format;
    // No encoding is stored as DETECTAR, Utf8 as UTF-8 and anything else as WINDOWS-1252.
    const QString encoding = !f.encoding                     ? kDetect
                             : *f.encoding == Encoding::Utf8 ? kUtf8
                                                             : kWindows1252;
    fb::Transaction tra(company);
    tra.execute("update or insert into importacion_perfiles (impe_nombre, impe_tipo, "
                "impe_tipoarchivo, impe_separador, impe_delimitador, impe_decimal, "
                "impe_codificacion) values (?, ?, ?, ?, ?, ?, ?) matching (impe_nombre)",
                {key, static_cast<int>(f.kind), static_cast<int>(f.type),
                 characterValue(f.separator), characterValue(f.delimiter),
                 characterValue(f.decimalSeparator), encoding});
    // The old data rows go and every mapping row is inserted again, so a datum dropped from the
    // mapping leaves no row behind.
    tra.execute("delete from importacion_perfiles_datos where impe_nombre = ?", {key});
    for (const MappingRow& row : f.mapping)
        tra.execute("insert into importacion_perfiles_datos (impe_nombre, impd_dato, "
                    "impd_columna, impd_ancho, impd_importar) values (?, ?, ?, ?, ?)",
                    {key, row.dato, row.columna, row.ancho, row.importar ? "S" : "N"});
    tra.commit();
}

bool deleteProfile(fb::Database& company, const QString& name) {
    fb::Transaction tra(company);
    fb::Statement st(tra, "delete from importacion_perfiles where impe_nombre = ?");
    st.execute({name.trimmed()});
    // The result counts only the rows this statement removed from importacion_perfiles; the commit
    // follows either way.
    const bool deleted = st.affectedRows() > 0;
    tra.commit();
    return deleted;
}

} // namespace qv::import
