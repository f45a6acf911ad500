/*
 * Loads report layouts from a JSON project, lays report rows out into fixed-height pages of lines,
 * and draws them onto a page canvas for delivery. ProjectReader validates each layout while
 * ReportProject::parse reads it. Layouter walks the rows once, opening and closing nested groups
 * as their keys change, keeping sums and starting pages when one fills. renderReport derives the
 * page's line capacity from its measures, runs the Layouter and draws a header above each page's
 * lines. Report holds parameters and row sets bound per connection, builds the document on demand
 * and sends it through deliver, showing progress either through the caller's callback or in its
 * own status window.
 */
#include "platform/ReportEngine.h"

#include "platform/DataSet.h"
#include "platform/Firebird.h"

#include <QFile>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qv {

namespace {

// The root "formato" and "version" must equal these exactly, or parse rejects the whole file.
const QString kProjectFormat = QStringLiteral("QUORVAN-INFORMES");
constexpr int kProjectVersion = 1;
// The only column format accepted; a column or substituted field with it shows its value through
// Decimal::formatted instead of as raw text.
const QString kMoneyFormat = QStringLiteral("#,###.00");

// ---- reading a project ------------------------------------------------------------------

class ProjectReader {
  public:
    // The path is kept only so that every failure message names the project file.
    explicit ProjectReader(QString path) : path_(std::move(path)) {}

    // Every validation fault ends here, so any invalid part of a project aborts loading with a
    // ReportError.
    [[noreturn]] void fail(const QString& fault) const {
        throw ReportError(
            ("El archivo de reportes " + path_ + " no es válido: " + fault).toStdString());
    }

    // An absent key keeps the fallback, usually the layout's default. A present value is read as a
    // string, parsed as a Decimal and must not be negative.
    Decimal measure(const QJsonObject& o, const QString& key, Decimal fallback) const {
        if (!o.contains(key)) return fallback;
        const std::optional<Decimal> d = Decimal::parse(o[key].toString());
        if (!d || *d < Decimal())
            fail(QStringLiteral("la medida \"%1\" debe ser un número de pulgadas").arg(key));
        return *d;
    }

    // Each key overrides the fallback on its own. A missing "fuentes" entry therefore passes when
    // the defaults already have a name and a positive size.
    ReportFont font(const QJsonObject& o, ReportFont fallback) const {
        if (o.contains("nombre")) fallback.name = o["nombre"].toString();
        if (o.contains("tam")) fallback.size = o["tam"].toInt();
        if (fallback.name.isEmpty() || fallback.size <= 0)
            fail(QStringLiteral("una fuente sin nombre o tamaño"));
        return fallback;
    }

    // Upper-cased so that summed fields compare equal to column fields, which are upper-cased as
    // well; a value that is not an array gives an empty list.
    QStringList fields(const QJsonValue& v) const {
        QStringList out;
        for (const QJsonValue& f : v.toArray())
            out << f.toString().toUpper();
        return out;
    }

    // Columns are read before groups and totals because checkSums compares the summed fields
    // against the columnFields gathered here.
    ReportLayout layout(const QString& name, const QJsonObject& o) const {
        ReportLayout l;
        l.name = name;
        l.connection = o["conexion"].toString();
        if (l.connection.isEmpty()) fail("el informe " + name + " no nombra su conexión");
        const QJsonObject page = o["pagina"].toObject();
        l.pageWidth = measure(page, "ancho", l.pageWidth);
        l.pageHeight = measure(page, "alto", l.pageHeight);
        l.marginLeft = measure(page, "margen_izquierdo", l.marginLeft);
        l.marginRight = measure(page, "margen_derecho", l.marginRight);
        l.marginTop = measure(page, "margen_superior", l.marginTop);
        l.marginBottom = measure(page, "margen_inferior", l.marginBottom);
        const QJsonObject fonts = o["fuentes"].toObject();
        l.titleFont = font(fonts["titulo"].toObject(), l.titleFont);
        l.detailFont = font(fonts["detalle"].toObject(), l.detailFont);
        l.heading = o["encabezado"].toString();
        QStringList columnFields;
        for (const QJsonValue& v : o["columnas"].toArray()) {
            const QJsonObject c = v.toObject();
            ReportColumn column;
            column.field = c["campo"].toString().toUpper();
            column.heading = c["titulo"].toString();
            column.x = measure(c, "x", Decimal());
            column.width = measure(c, "ancho", Decimal());
            // An alignment left out defaults to left.
            const QString align = c["alineacion"].toString(QStringLiteral("izquierda"));
            if (align != "izquierda" && align != "derecha")
                fail("la alineación \"" + align + "\" no es \"izquierda\" ni \"derecha\"");
            column.right = align == "derecha";
            column.format = c["formato"].toString();
            if (!column.format.isEmpty() && column.format != kMoneyFormat)
                fail("el formato \"" + column.format + "\" no es \"" + kMoneyFormat + "\"");
            if (column.field.isEmpty())
                fail("una columna del informe " + name + " no nombra su campo");
            columnFields << column.field;
            l.columns.push_back(column);
        }
        // Every summed field must have a column, because sumLine places each sum under its column
        // and throws when none is found.
        const auto checkSums = [&](const QStringList& sums) {
            for (const QString& s : sums)
                if (!columnFields.contains(s))
                    fail("la suma de " + s + " no tiene columna en el informe " + name);
        };
        for (const QJsonValue& v : o["grupos"].toArray()) {
            const QJsonObject g = v.toObject();
            // The group field may join several fields with ';'; the Layouter splits it and
            // compares them as one composite key.
            ReportGroup group{g["campo"].toString().toUpper(), g["encabezado"].toString(),
                              g["pie"].toString(), fields(g["sumas"]), g["nueva_pagina"].toBool()};
            if (group.field.isEmpty()) fail("un grupo del informe " + name + " no nombra su campo");
            checkSums(group.sums);
            l.groups.push_back(group);
        }
        const QJsonObject totals = o["totales"].toObject();
        l.totalsText = totals["texto"].toString();
        l.totals = fields(totals["sumas"]);
        checkSums(l.totals);
        // A condition is set only when the key exists, so detail() leaves rows unmarked and counts
        // them all otherwise.
        if (o.contains("excluir")) {
            const QJsonObject e = o["excluir"].toObject();
            l.exclusion = ReportExclusion{e["campo"].toString().toUpper(), e["valor"].toString(),
                                          e["marca"].toString(), measure(e, "x", Decimal())};
            if (l.exclusion->field.isEmpty())
                fail("la condición del informe " + name + " no nombra su campo");
        }
        for (const QJsonValue& v : o["registro"].toArray()) {
            const QJsonObject f = v.toObject();
            ReportRecordField field;
            field.field = f["campo"].toString().toUpper();
            if (field.field.isEmpty())
                fail("un campo del registro del informe " + name + " no nombra su campo");
            field.label = f["etiqueta"].toString();
            field.line = f["linea"].toInt();
            field.x = measure(f, "x", Decimal());
            // The value is drawn at the label's x unless its own position is given.
            field.valueX = measure(f, "x_valor", field.x);
            field.width = measure(f, "ancho", Decimal());
            field.wrap = f["envolver"].toBool();
            // A wrapped field needs a positive width because wrapped() turns that width into the
            // point limit that every line is measured against.
            if (field.wrap && field.width <= Decimal())
                fail("el campo " + field.field + " se envuelve sin ancho");
            const QJsonObject words = f["valores"].toObject();
            // Maps a shown value to the text printed in its place, for example a code to a word.
            for (auto it = words.begin(); it != words.end(); ++it)
                field.words[it.key()] = it.value().toString();
            l.record.push_back(field);
        }
        return l;
    }

  private:
    QString path_;
};

// ---- laying out -------------------------------------------------------------------------

struct Cell {
    Decimal x;
    QString text;
    bool right = false;
};

// One body line of the report; each column in `ruled` gets a rule drawn just above this line's
// text, used for sum lines.
struct Line {
    std::vector<Cell> cells;
    bool bold = false;
    std::vector<const ReportColumn*> ruled; // columns with a rule over this line
};

// Null shows as empty. With the money format the value goes through Decimal::formatted. Otherwise
// trailing spaces are chopped, so padded text such as fixed-length fields does not carry blanks.
QString shown(const Value& v, const QString& format) {
    if (v.isNull()) return {};
    if (format == kMoneyFormat) return v.toDecimal().formatted();
    QString text = v.toString();
    while (text.endsWith(' '))
        text.chop(1);
    return text;
}

// A text cut to the width of its column.
QString fitted(const ReportFont& font, const QString& text, Decimal width) {
    // With no width the text is left whole.
    if (width <= Decimal()) return text;
    // Converts Decimal units to inches and then to points; for example, 1.5 inches becomes 108
    // points.
    const qreal points = static_cast<qreal>(width.units()) * 72 / Decimal::kOne;
    return pointMetrics(font.name, font.size).elidedText(text, Qt::ElideRight, points);
}

// A text broken into the lines that fit `width`: at its own line breaks, then between
// words; a word wider than the width alone is cut where it must be.
QStringList wrapped(const ReportFont& font, const QString& text, Decimal width) {
    const QFontMetricsF metrics = pointMetrics(font.name, font.size);
    const qreal points = static_cast<qreal>(width.units()) * 72 / Decimal::kOne;
    const auto fits = [&](const QString& t) { return metrics.horizontalAdvance(t) <= points; };
    QStringList lines;
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    // Each paragraph, an empty one included, adds at least its last line.
    for (const QString& paragraph : normal.split('\n')) {
        QString line;
        // Skipping empty parts makes runs of spaces act as one break.
        for (QString word : paragraph.split(' ', Qt::SkipEmptyParts)) {
            const QString joined = line.isEmpty() ? word : line + ' ' + word;
            if (fits(joined)) {
                line = joined;
                continue;
            }
            if (!line.isEmpty()) lines << line;
            line.clear();
            // Takes the longest prefix of the word that fits, shortening by one character at a
            // time down to a single character, and carries the rest on.
            while (!fits(word)) {
                qsizetype cut = word.size() - 1;
                while (cut > 1 && !fits(word.left(cut)))
                    --cut;
                lines << word.left(cut);
                word = word.mid(cut);
            }
            line = word;
        }
        lines << line;
    }
    // Trailing empty lines are dropped but one line is kept, so an empty text still yields a
    // single empty line.
    while (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Turns the rows into the page bodies, each a list of Lines no longer than capacity; the page
// header is drawn separately by renderReport.
class Layouter {
  public:
    // Resolves every field name to a row index up front, so a field missing from the data fails
    // before any line is laid out. The first page starts empty.
    Layouter(const ReportLayout& layout, const ReportRows& rows, int capacity)
        : l_(layout), rows_(rows), capacity_(capacity) {
        pages_.emplace_back();
        const auto index = [&](const QString& field) {
            const int i = rows.fieldIndex(field);
            if (i < 0)
                throw ReportError(
                    ("El campo " + field + " no está en los datos del reporte " + l_.name)
                        .toStdString());
            return i;
        };
        for (const ReportColumn& c : l_.columns)
            columnIndex_.push_back(index(c.field));
        for (const ReportGroup& g : l_.groups) {
            std::vector<int> fields;
            for (const QString& f : g.field.split(';'))
                fields.push_back(index(f));
            groupIndex_.push_back(fields);
        }
        if (l_.exclusion) exclusionIndex_ = index(l_.exclusion->field);
        for (const ReportRecordField& f : l_.record)
            recordIndex_.push_back(index(f.field));
        // One sum map per group level, cleared when that level opens.
        sums_.resize(l_.groups.size());
    }

    // Rows must arrive sorted by the group fields. For each row it builds one key per level and
    // finds the first level whose key differed from the previous row; that level and all deeper
    // ones are closed and reopened. For example, keys [A,X] then [A,Y] give changed = 1, so only
    // the inner footer and header are written. A change at level 0 reopens every level, even when
    // the inner keys are equal.
    std::vector<std::vector<Line>> run() {
        std::vector<QString> keys;
        bool first = true;
        for (const std::vector<Value>& row : rows_.rows) {
            std::vector<QString> rowKeys;
            for (const std::vector<int>& fields : groupIndex_) {
                QStringList key;
                for (int i : fields)
                    key << row.at(i).toString();
                // Joined with the 0x1f separator so that "a","bc" and "ab","c" give different
                // keys.
                rowKeys.push_back(key.join(QChar(0x1f)));
            }
            size_t changed = 0;
            if (!first)
                while (changed < rowKeys.size() && rowKeys[changed] == keys[changed])
                    ++changed;
            if (!first) closeGroups(changed);
            for (size_t level = changed; level < l_.groups.size(); ++level)
                openGroup(level, row);
            keys = std::move(rowKeys);
            first = false;
            detail(row);
            // Footers substitute fields from the group's last row, and this pointer still holds
            // the previous row when closeGroups runs for the next one.
            lastRow_ = &row;
        }
        // At the end every level is closed; the totals line is added only when totals are listed.
        if (!first) closeGroups(0);
        if (!l_.totals.isEmpty()) add(sumLine(l_.totalsText, l_.totals, totals_));
        // pages_ is moved out, so run is meant to be called once per Layouter.
        return std::move(pages_);
    }

  private:
    // Replaces each {FIELD}, matched case-insensitively, with the row's value. Decimals default to
    // the money format, but a column for the same field imposes its own format, which may be empty
    // and so show raw text.
    QString substituted(QString text, const std::vector<Value>& row) const {
        for (qsizetype i = 0; i < rows_.fields.size(); ++i) {
            const QString key = '{' + rows_.fields[i] + '}';
            if (!text.contains(key, Qt::CaseInsensitive)) continue;
            // A field without a column shows an amount as amounts are shown.
            QString format = row[i].kind() == Value::Kind::Decimal ? kMoneyFormat : QString();
            for (const ReportColumn& c : l_.columns)
                if (c.field.compare(rows_.fields[i], Qt::CaseInsensitive) == 0) format = c.format;
            text.replace(key, shown(row[i], format), Qt::CaseInsensitive);
        }
        return text;
    }

    // An exact match is enough because the parser upper-cases both column and sum fields. A layout
    // that passed checkSums always finds its column here.
    const ReportColumn& column(const QString& field) const {
        for (const ReportColumn& c : l_.columns)
            if (c.field == field) return c;
        throw ReportError(("El campo " + field + " no tiene columna").toStdString());
    }

    // A right-aligned cell is anchored at the column's right edge, x + width.
    Cell at(const ReportColumn& c, const QString& text) const {
        return {c.right ? c.x + c.width : c.x, fitted(l_.detailFont, text, c.width), c.right};
    }

    // A bold line: the text at the left margin and each sum under its column with a rule above. A
    // field with no sum yet, for instance when every row was excluded, shows zero.
    Line sumLine(const QString& text, const QStringList& fields,
                 const std::map<QString, Decimal>& sums) const {
        Line line;
        line.bold = true;
        line.cells.push_back({l_.marginLeft, text, false});
        for (const QString& f : fields) {
            const ReportColumn& c = column(f);
            const auto it = sums.find(f);
            line.cells.push_back(at(c, (it == sums.end() ? Decimal() : it->second).formatted()));
            line.ruled.push_back(&c);
        }
        return line;
    }

    // The header text may span several lines through '\n'. It is kept in open_ so newPage can
    // repeat it while the group stays open.
    void openGroup(size_t level, const std::vector<Value>& row) {
        std::vector<Line> header;
        for (const QString& text : substituted(l_.groups[level].header, row).split('\n')) {
            Line line;
            line.bold = true;
            line.cells.push_back({l_.marginLeft, text, false});
            header.push_back(line);
        }
        // A header never ends a page: it stands over its first row.
        const int needed = static_cast<int>(header.size()) + 1;
        // Starts a new page when the group asks for one and the page already has lines, or when
        // the header plus its first row will not fit. For example, with capacity 50, 48 lines used
        // and a 2-line header, 48 + 3 > 50, so a new page is started.
        if ((l_.groups[level].breaksPage && !pages_.back().empty()) ||
            static_cast<int>(pages_.back().size()) + needed > capacity_)
            newPage();
        for (const Line& line : header)
            add(line);
        open_.push_back(header);
        sums_[level].clear();
    }

    // Closes the deepest level first, down to `down`, so inner footers come before outer ones. A
    // footer line is written only when the group has footer text or sums.
    void closeGroups(size_t down) {
        for (size_t level = l_.groups.size(); level-- > down;) {
            const ReportGroup& g = l_.groups[level];
            if (!g.footer.isEmpty() || !g.sums.isEmpty())
                add(sumLine(substituted(g.footer, *lastRow_), g.sums, sums_[level]));
            open_.pop_back();
        }
    }

    // The row as its record: each line of fields, as many lines as its wrapped values
    // take, then a blank line.
    void record(const std::vector<Value>& row) {
        std::map<int, std::vector<size_t>> lines;
        for (size_t i = 0; i < l_.record.size(); ++i)
            lines[l_.record[i].line].push_back(i);
        for (const auto& [number, fields] : lines) {
            std::vector<Line> out(1);
            for (size_t i : fields) {
                const ReportRecordField& f = l_.record[i];
                QString text = shown(row[recordIndex_[i]], {});
                // The word lookup uses the shown text, which has no trailing spaces, before any
                // fitting or wrapping.
                const auto word = f.words.find(text);
                if (word != f.words.end()) text = word->second;
                if (!f.label.isEmpty()) out[0].cells.push_back({f.x, f.label, false});
                // A wrapped value adds as many output lines as it has parts, so one field wrapping
                // into three parts makes that whole line number three lines tall.
                const QStringList parts = f.wrap
                                              ? wrapped(l_.detailFont, text, f.width)
                                              : QStringList{fitted(l_.detailFont, text, f.width)};
                for (qsizetype p = 0; p < parts.size(); ++p) {
                    if (out.size() <= static_cast<size_t>(p)) out.emplace_back();
                    out[p].cells.push_back({f.valueX, parts[p], false});
                }
            }
            for (const Line& line : out)
                add(line);
        }
        add(Line{});
    }

    void detail(const std::vector<Value>& row) {
        // In record mode a row adds nothing to group sums or totals.
        if (!l_.record.empty()) {
            record(row);
            return;
        }
        Line line;
        for (size_t i = 0; i < l_.columns.size(); ++i)
            line.cells.push_back(
                at(l_.columns[i], shown(row[columnIndex_[i]], l_.columns[i].format)));
        // The condition compares the shown text with the given value. An excluded row is still
        // printed, with its mark when one is set, but is left out of every sum.
        const bool excluded =
            l_.exclusion && shown(row[exclusionIndex_], {}) == l_.exclusion->value;
        if (excluded && !l_.exclusion->mark.isEmpty())
            line.cells.push_back({l_.exclusion->x, l_.exclusion->mark, false});
        add(line);
        if (excluded) return;
        const auto addTo = [&](std::map<QString, Decimal>& sums, const QStringList& fields) {
            for (const QString& f : fields)
                sums[f] += row[rows_.fieldIndex(f)].toDecimal();
        };
        for (size_t level = 0; level < l_.groups.size(); ++level)
            addTo(sums_[level], l_.groups[level].sums);
        addTo(totals_, l_.totals);
    }

    // Open headers are repeated outermost first. renderReport's capacity check keeps room for them
    // plus a row.
    void newPage() {
        pages_.emplace_back();
        // The groups still open go on under their headers.
        for (const std::vector<Line>& header : open_)
            for (const Line& line : header)
                pages_.back().push_back(line);
    }

    // Every body line goes through here, so no page ever exceeds capacity.
    void add(const Line& line) {
        if (static_cast<int>(pages_.back().size()) + 1 > capacity_) newPage();
        pages_.back().push_back(line);
    }

    const ReportLayout& l_;
    const ReportRows& rows_;
    // The number of body lines on one page.
    int capacity_;
    std::vector<int> columnIndex_;
    std::vector<std::vector<int>> groupIndex_;
    int exclusionIndex_ = -1;
    std::vector<int> recordIndex_;
    std::vector<std::vector<Line>> pages_;
    // The header lines of each open group, outermost first, matching the levels of sums_.
    std::vector<std::vector<Line>> open_;
    std::vector<std::map<QString, Decimal>> sums_;
    std::map<QString, Decimal> totals_;
    const std::vector<Value>* lastRow_ = nullptr;
};

// size × 3 / 144 inches equals 1.5 × size / 72; a 10-point font gives 30/144, about 0.208 inch.
Decimal heightOf(const ReportFont& font) {
    // A line and a half of the font's size in points.
    return Decimal::fromInt(font.size * 3) / Decimal::fromInt(144);
}

} // namespace

// ---- rows -------------------------------------------------------------------------------

int ReportRows::fieldIndex(const QString& name) const {
    // Case-insensitive; returns the first match, or -1 when absent.
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// fetchAll comes first so that recordCount covers every record and not only those already fetched.
ReportRows ReportRows::fromDataSet(DataSet& dataset) {
    ReportRows out;
    dataset.fetchAll();
    for (int i = 0; i < dataset.fieldCount(); ++i)
        out.fields << dataset.fieldDef(i).name;
    for (int r = 0; r < dataset.recordCount(); ++r) {
        std::vector<Value> row;
        for (int i = 0; i < dataset.fieldCount(); ++i)
            row.push_back(dataset.valueAt(r, i));
        out.rows.push_back(std::move(row));
    }
    return out;
}

// Reads all rows inside a snapshot transaction, taking field names from the statement's columns
// before opening it, and commits once the cursor is closed.
ReportRows ReportRows::read(fb::Database& db, const QString& sql) {
    ReportRows out;
    fb::Transaction tra(db, fb::TransactionOptions::reportSnapshot());
    fb::Statement statement(tra, sql);
    for (const fb::Column& c : statement.columns())
        out.fields << c.name;
    statement.open();
    while (statement.fetch())
        out.rows.push_back(statement.row());
    statement.close();
    tra.commit();
    return out;
}

// ---- project ----------------------------------------------------------------------------

Decimal ReportLayout::lineHeight() const {
    return heightOf(detailFont);
}

Decimal ReportLayout::titleLineHeight() const {
    return heightOf(titleFont);
}

// A missing file gives nullopt, which Report::document reports as not found; a file that exists
// but cannot be opened throws.
std::optional<ReportProject> ReportProject::load(const QString& path) {
    QFile file(path);
    if (!file.exists()) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) ProjectReader(path).fail(file.errorString());
    return parse(file.readAll(), path);
}

// Layouts are keyed by their name in "informes"; one invalid layout rejects the whole project.
ReportProject ReportProject::parse(const QByteArray& json, const QString& path) {
    const ProjectReader reader(path);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) reader.fail(error.errorString());
    const QJsonObject root = doc.object();
    if (root["formato"].toString() != kProjectFormat || root["version"].toInt() != kProjectVersion)
        reader.fail(QStringLiteral("no es un proyecto de informes"));
    ReportProject project;
    const QJsonObject layouts = root["informes"].toObject();
    for (auto it = layouts.begin(); it != layouts.end(); ++it)
        project.layouts_[it.key()] = reader.layout(it.key(), it.value().toObject());
    return project;
}

// The pointer stays valid only while this project lives.
const ReportLayout* ReportProject::layout(const QString& name) const {
    const auto it = layouts_.find(name);
    return it == layouts_.end() ? nullptr : &it->second;
}

// ---- drawing ----------------------------------------------------------------------------

PageDocument renderReport(const ReportLayout& l, const ReportRows& rows,
                          const ReportParams& params, const PageProgress& drawing) {
    using Align = PageCanvas::Align;
    const Decimal lh = l.lineHeight();
    const Decimal tlh = l.titleLineHeight();
    // The right edge, which right-aligned header texts end at.
    const Decimal right = l.pageWidth - l.marginRight;
    // The page header: three lines of the title font, the headings, a rule.
    const Decimal headings = l.marginTop + tlh * Decimal::fromInt(3) + lh;
    // The body starts a quarter line under the headings, where the rule is drawn.
    const Decimal bodyTop = headings + lh / Decimal::fromInt(4);
    const Decimal room = l.pageHeight - l.marginBottom - bodyTop;
    // Whole body lines that fit. For example, an 11-inch page with 0.5-inch margins, 12-point
    // titles (0.25) and 10-point detail (0.2083) gives bodyTop 1.5104, room 8.9896, and 43 lines.
    const int capacity = room > Decimal() ? static_cast<int>((room / lh).wholePart()) : 0;
    // Every header of the groups with a row under them must fit on a page.
    int headers = 0;
    for (const ReportGroup& g : l.groups)
        headers += static_cast<int>(g.header.count('\n')) + 1;
    // The page must hold the header lines of every group plus two more lines, so that repeated
    // headers and a new group still leave room for a row.
    if (capacity < headers + 2)
        throw ReportError(("La página del reporte " + l.name + " es muy pequeña").toStdString());

    // Laid out before drawing, so that the page count is known for the "page of" text on every
    // page.
    const std::vector<std::vector<Line>> pages = Layouter(l, rows, capacity).run();

    PageCanvas canvas;
    canvas.setPaperInches(l.pageWidth, l.pageHeight);
    canvas.setTitle(reporttexts::kJobTitle);
    const int count = static_cast<int>(pages.size());
    for (int p = 0; p < count; ++p) {
        if (p > 0) canvas.newPage();
        if (drawing) drawing(p + 1);
        // The first header line: the company in bold title font on the left, the date in the
        // detail font on the right.
        Decimal y = l.marginTop + tlh;
        canvas.setBold(true);
        canvas.setFont(l.titleFont.name, l.titleFont.size);
        canvas.text(l.marginLeft, y, params.company);
        canvas.setBold(false);
        canvas.setFont(l.detailFont.name, l.detailFont.size);
        canvas.text(right, y, params.date.toString(QStringLiteral("yyyy/MM/dd")), Align::Right);
        y += tlh;
        canvas.setBold(true);
        canvas.setFont(l.titleFont.name, l.titleFont.size);
        if (!l.heading.isEmpty()) canvas.text(l.marginLeft, y, l.heading);
        canvas.setBold(false);
        canvas.setFont(l.detailFont.name, l.detailFont.size);
        canvas.text(right, y, reporttexts::kUser + params.user, Align::Right);
        y += tlh;
        if (!params.title.isEmpty()) canvas.text(l.marginLeft, y, params.title);
        canvas.text(right, y, reporttexts::kPageOf.arg(p + 1).arg(count), Align::Right);
        canvas.setBold(true);
        for (const ReportColumn& c : l.columns)
            canvas.text(c.right ? c.x + c.width : c.x, headings,
                        fitted(l.detailFont, c.heading, c.width),
                        c.right ? Align::Right : Align::Left);
        canvas.setBold(false);
        canvas.line(l.marginLeft, bodyTop, right, bodyTop);

        // The baseline moves down one line before each line is drawn, so the first text sits one
        // line under the rule.
        Decimal baseline = bodyTop;
        for (const Line& line : pages[p]) {
            baseline += lh;
            // The rule lies a fifth of a line below the previous baseline, which places it above
            // this line's sums.
            for (const ReportColumn* c : line.ruled)
                canvas.line(c->x, baseline - lh + lh / Decimal::fromInt(5), c->x + c->width,
                            baseline - lh + lh / Decimal::fromInt(5));
            canvas.setBold(line.bold);
            for (const Cell& cell : line.cells) {
                if (cell.text.isEmpty()) continue;
                canvas.text(cell.x, baseline, cell.text, cell.right ? Align::Right : Align::Left);
            }
            canvas.setBold(false);
        }
    }
    return canvas.document();
}

// ---- one print --------------------------------------------------------------------------

QString reportStatusText(const QString& text, int page) {
    // Replaces every %p with the page number.
    return QString(text).replace(QStringLiteral("%p"), QString::number(page));
}

// A top-level dialog-style window owned through window_; the label and layout are its children and
// go with it. It is shown without taking focus from the user's window.
ReportStatus::ReportStatus() : window_(std::make_unique<QWidget>(nullptr, Qt::Dialog)) {
    window_->setWindowTitle(reporttexts::kStatusTitle);
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    label_ = new QLabel(window_.get());
    label_->setAlignment(Qt::AlignCenter);
    label_->setMinimumWidth(240);
    auto* layout = new QVBoxLayout(window_.get());
    layout->addWidget(label_);
}

ReportStatus::~ReportStatus() = default;

void ReportStatus::show(const QString& text) {
    label_->setText(text);
    if (!window_->isVisible()) window_->show();
    // Drawn now: the pages are made without returning to the event loop.
    window_->repaint();
}

QWidget* ReportStatus::window() const { return window_.get(); }

void Report::setParam(const QString& name, const QString& value) {
    params_[name] = value;
}

// Binding the same connection again replaces its rows.
void Report::bind(const QString& connection, ReportRows rows) {
    connections_[connection] = std::move(rows);
}

// Reloads the project from path_ on every call. When `missing` is given it receives the path if
// the file is absent, or the layout name if the layout or its connection's rows are absent. A
// parameter never set is passed as empty.
std::optional<PageDocument> Report::document(const QString& name, const QDate& date,
                                             QString* missing, const PageProgress& drawing) const {
    const auto lack = [missing](const QString& what) -> std::optional<PageDocument> {
        if (missing) *missing = what;
        return std::nullopt;
    };
    const std::optional<ReportProject> project = ReportProject::load(path_);
    if (!project) return lack(path_);
    const ReportLayout* layout = project->layout(name);
    if (!layout) return lack(name);
    const auto rows = connections_.find(layout->connection);
    if (rows == connections_.end()) return lack(name);
    const auto param = [this](const QString& key) {
        const auto it = params_.find(key);
        return it == params_.end() ? QString() : it->second;
    };
    return renderReport(*layout, rows->second,
                        {param(QStringLiteral("Compania")), param(QStringLiteral("Titulo")),
                         param(QStringLiteral("Usuario")), date},
                        drawing);
}

// Progress goes to output.status when that is set; otherwise it goes to a status window created on
// first use.
bool Report::print(const QString& layout, const ReportOutput& output, const QDate& date) const {
    std::unique_ptr<ReportStatus> window;
    const auto status = [&output, &window](const QString& text, int page) {
        if (output.status) {
            output.status(reportStatusText(text, page));
            return;
        }
        if (!window) window = std::make_unique<ReportStatus>();
        window->show(reportStatusText(text, page));
    };
    try {
        QString missing;
        const std::optional<PageDocument> doc = document(
            layout, date, &missing, [&status](int page) { status(reporttexts::kGenerating, page); });
        // The status window is closed once the pages are made, so it does not cover the output
        // choice; printing progress opens a new one if needed.
        window.reset();
        if (!doc) {
            output.inform(reporttexts::kNotFound + missing);
            return false;
        }
        OutputOptions options;
        // Without a chooser the report goes to the preview; a chooser that returns nothing cancels
        // the print.
        options.destination = OutputOptions::Destination::Preview;
        if (output.choose) {
            const std::optional<OutputOptions> chosen = output.choose();
            if (!chosen) return false;
            options = *chosen;
        }
        deliver(*doc, options, output.runModal, {reporttexts::kPreviewTitle, true},
                [&status](int page) { status(reporttexts::kPrinting, page); });
        return true;
    } catch (const std::runtime_error& e) {
        output.error(QString::fromStdString(e.what()));
        return false;
    }
}

} // namespace qv
