/*
 * Copies, prints and saves the rows of a data grid. scopeOf decides from the selection which rows
 * and columns an action covers. GridTable serves that scope as a TableSource: titles and types
 * come from the grid's columns, and check and lookup cells are turned into their shown text. copy
 * and save feed the table to writeTable; print goes through printedGrid, where GridPrint lays the
 * table out on PageCanvas pages. Dialogs, errors and progress delays go through the
 * GridOutputServices installed by setServices, with Qt's own dialogs when none are set.
 */
#include "platform/GridOutput.h"

#include "platform/DataGrid.h"
#include "platform/PageExport.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QSaveFile>

#include <algorithm>
#include <set>

namespace qv {

namespace gridtexts {
QString cannotSave(const QString& file, const QString& reason) {
    return QStringLiteral("No se pudo guardar el archivo ") + file + QStringLiteral(": ") + reason;
}
} // namespace gridtexts

namespace {

// One entry of the save dialog's type list. An entry's position in kTypes equals the position of
// its filter in typeList, which save relies on to find the format.
struct SaveType {
    const char* spanish;
    const char* english;
    const char* extension;
    TableFormat format;
};

const SaveType kTypes[] = {
    {"Archivo texto (*.txt)", "Text files (*.txt)", "txt", TableFormat::Text},
    {"Valores separados por comas (*.csv)", "Comma separated values (*.csv)", "csv",
     TableFormat::Csv},
    {"Archivo HTML (*.htm)", "HTML file (*.htm)", "htm", TableFormat::Html},
    {"Texto con formato (*.rtf)", "Rich Text Format (*.rtf)", "rtf", TableFormat::Rtf},
    {"Libro de Microsoft Excel (*.xls)", "Microsoft Excel Workbook (*.xls)", "xls",
     TableFormat::Xls},
    {"Libro de Excel (*.xlsx)", "Excel Workbook (*.xlsx)", "xlsx", TableFormat::Xlsx},
};

// A function-local static, created on first use; setServices and setOutputChooser overwrite it in
// place.
GridOutputServices& installed() {
    static GridOutputServices services;
    return services;
}

// Without the program's services, the toolkit's own.
int runModal(QDialog& dialog) {
    return installed().runModal ? installed().runModal(dialog) : dialog.exec();
}

void showError(const QString& text) {
    if (installed().error)
        installed().error(text);
    else
        QMessageBox::critical(nullptr, QString(), text);
}

TableColumn::Type typeOf(const GridColumn& column, const DataSet* ds) {
    using T = TableColumn::Type;
    const int f = ds ? ds->fieldIndex(column.field) : -1;
    // Check, lookup and unbound columns are written as text because their shown value is text; a
    // null data set also returns here, before fieldDef is reached.
    if (column.check || column.lookup || f < 0) return T::Text;
    // The Money format only changes numeric kinds: an Integer field with Money format becomes
    // Money, while a Date field stays Date.
    const bool money = column.format == NumberFormat::Money;
    switch (ds->fieldDef(f).kind) {
    case Value::Kind::Integer:
        return money ? T::Money : T::Integer;
    case Value::Kind::Decimal:
        return money ? T::Money : T::Number;
    case Value::Kind::Date:
        return T::Date;
    case Value::Kind::Timestamp:
        return T::Timestamp;
    default:
        return T::Text;
    }
}

// The columns the clerk sees, in the order shown.
std::vector<int> shownColumns(const DataGrid& grid) {
    std::vector<int> out;
    const QHeaderView* header = grid.horizontalHeader();
    // Walks the header's visual positions, so columns moved by dragging come out in their shown
    // order.
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!grid.isColumnHidden(c)) out.push_back(c);
    }
    return out;
}

// Every row of the grid, unless its window keeps one packet.
void fetchEverything(DataGrid& grid) {
    DataSet* ds = grid.dataSet();
    // A window that keeps one packet writes only the rows already fetched.
    if (ds && ds->isActive() && !grid.output().onePacket) ds->fetchAll();
}

// Which rows and columns are written.
struct Scope {
    std::vector<int> rows; // in the grid's order
    std::vector<int> columns;
    bool all = false;
};

Scope scopeOf(DataGrid& grid, bool copying) {
    Scope scope;
    scope.columns = shownColumns(grid);
    const QItemSelectionModel* selection = grid.selectionModel();
    const int rowCount = grid.dataModel() ? grid.dataModel()->rowCount() : 0;
    const int current = grid.currentIndex().row();
    QModelIndexList rows = selection ? selection->selectedRows() : QModelIndexList();
    const QModelIndexList cells = selection ? selection->selectedIndexes() : QModelIndexList();
    // Nothing chosen beyond the current row means either no whole rows and at most one selected
    // cell, or exactly one whole row that is the current row.
    const bool currentOnly =
        rows.isEmpty() ? cells.size() <= 1 : rows.size() == 1 && rows.first().row() == current;
    // Whole selected rows are sorted because selectedRows need not be in grid order. all is set
    // when they are every loaded row, for example 20 of 20, which lets the footer be written.
    if (!rows.isEmpty() && !currentOnly) {
        for (const QModelIndex& at : rows)
            scope.rows.push_back(at.row());
        std::sort(scope.rows.begin(), scope.rows.end());
        scope.all = static_cast<int>(scope.rows.size()) == rowCount;
        return scope;
    }
    if (!currentOnly) {
        // A block: its rows, and its columns among those shown.
        std::set<int> blockRows, blockColumns;
        for (const QModelIndex& at : cells) {
            blockRows.insert(at.row());
            blockColumns.insert(at.column());
        }
        // The block runs from its lowest to its highest row, and keeps the shown columns whose
        // logical index lies between its lowest and highest column. Gaps in a ragged selection are
        // filled: cells in rows 2 and 5 write rows 2 to 5.
        for (int r = *blockRows.begin(); r <= *blockRows.rbegin(); ++r)
            scope.rows.push_back(r);
        std::erase_if(scope.columns, [&](int c) {
            return c < *blockColumns.begin() || c > *blockColumns.rbegin();
        });
        return scope;
    }
    // Copying with nothing chosen takes only the current row; with no valid current row, no rows
    // are copied.
    if (copying) {
        if (current >= 0) scope.rows.push_back(current);
        return scope;
    }
    // Saving with nothing chosen writes the whole list, fetching the remaining rows first.
    fetchEverything(grid);
    const int all = grid.dataModel() ? grid.dataModel()->rowCount() : 0;
    for (int r = 0; r < all; ++r)
        scope.rows.push_back(r);
    scope.all = true;
    return scope;
}

// The grid's rows of a scope as a table.
class GridTable : public TableSource {
  public:
    GridTable(DataGrid& grid, Scope scope) : grid_(grid), scope_(std::move(scope)) {
        for (int c : scope_.columns) {
            const GridColumn& column = grid.gridColumn(c);
            // A column's width in characters is the larger of its default and its screen width
            // divided by 7, plus 1; for example, 100 pixels gives 100/7+1 = 15.
            columns_ << TableColumn::of(column.title, typeOf(column, grid.dataSet()));
            // A character of a spreadsheet is about 7 pixels of the screen.
            columns_.back().width = std::max(columns_.back().width, grid.columnWidth(c) / 7 + 1);
        }
    }

    QString title() const override { return grid_.output().title; }
    const QList<TableColumn>& columns() const override { return columns_; }
    qint64 rowCount() const override { return static_cast<qint64>(scope_.rows.size()); }

    bool nextRow(std::vector<Value>& row) override {
        // Rows come in scope order; current_ keeps the grid row just given, so GridPrint can read
        // that row's colours.
        if (next_ >= scope_.rows.size()) return false;
        current_ = scope_.rows[next_++];
        row.clear();
        for (int c : scope_.columns)
            row.push_back(cell(current_, c));
        return true;
    }

    std::vector<Value> footer() const override {
        std::vector<Value> out;
        const DataSetModel* model = grid_.dataModel();
        bool any = false;
        for (int c : scope_.columns) {
            const GridColumn& column = grid_.gridColumn(c);
            // Sum adds the model's values of that column, while Text and Total repeat the text the
            // window shows. None leaves an empty cell and skips setting any, so a footer with no
            // other kind is dropped.
            switch (column.footer) {
            case GridColumn::Footer::Sum:
                out.emplace_back(model->sum(c));
                break;
            case GridColumn::Footer::Text:
            case GridColumn::Footer::Total: // the whole list's total, as the window shows it
                out.emplace_back(column.footerText);
                break;
            case GridColumn::Footer::None:
                out.emplace_back();
                continue;
            }
            any = true;
        }
        // The footer is returned only for a scope of every row, and only when at least one column
        // has a footer.
        return scope_.all && any ? out : std::vector<Value>();
    }

    // The grid row of the row given last.
    int currentRow() const { return current_; }

  private:
    Value cell(int r, int c) const {
        const GridColumn& column = grid_.gridColumn(c);
        const DataSet* ds = grid_.dataSet();
        const int f = ds ? ds->fieldIndex(column.field) : -1;
        // A column not bound to a field of the data set writes null.
        if (f < 0) return {};
        const Value& v = grid_.dataModel()->rows().value(r, f);
        // A check column writes S when the stored text, trimmed, equals the column's checked
        // value, and N otherwise.
        if (column.check) return Value(v.toString().trimmed() == column.checkedValue ? "S" : "N");
        if (column.lookup) return Value(column.lookup->textFor(v));
        return v;
    }

    DataGrid& grid_;
    Scope scope_;
    QList<TableColumn> columns_;
    size_t next_ = 0;
    int current_ = -1;
};

// "n de m filas" under a long export or print, with "Cancelar".
class Progress {
  public:
    // The total is at least 1, and the range is capped at INT_MAX because QProgressDialog takes
    // int; the label still shows the true total.
    Progress(QWidget* parent, qint64 total) : total_(std::max<qint64>(total, 1)), dialog_(parent) {
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setWindowTitle(QStringLiteral("Procesando"));
        dialog_.setCancelButtonText(QStringLiteral("Cancelar"));
        // With no auto close or reset, reaching the maximum neither hides the dialog nor clears
        // wasCanceled.
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        // The dialog appears only when the work lasts longer than the installed delay.
        dialog_.setMinimumDuration(installed().progressDelay);
        dialog_.setRange(0, static_cast<int>(std::min<qint64>(total_, INT_MAX)));
        dialog_.setLabelText(label(0));
        dialog_.setValue(0);
    }
    TableProgress callback() {
        // Returns false once Cancelar was pressed. The callback captures this object, so it must
        // not be called after the Progress is destroyed.
        return [this](qint64 done) {
            dialog_.setLabelText(label(done));
            dialog_.setValue(static_cast<int>(std::min<qint64>(done, dialog_.maximum())));
            return !dialog_.wasCanceled();
        };
    }

  private:
    QString label(qint64 done) const {
        return QStringLiteral("%1 de %2 filas").arg(done).arg(total_);
    }
    qint64 total_;
    QProgressDialog dialog_;
};

// Why a file could not be written, in the clerk's words.
QString reasonOf(const QFileDevice& file) {
    // Known error kinds are handled first. Otherwise the system message is searched for words that
    // map permission and disk-space failures to the same two phrases; any other message is shown
    // as the system gives it.
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return QStringLiteral("no queda espacio en el disco");
    case QFileDevice::PermissionsError:
        return QStringLiteral("no tiene permiso para escribir en esa carpeta");
    default:
        break;
    }
    const QString why = file.errorString();
    if (why.contains(QStringLiteral("ermission")) || why.contains(QStringLiteral("Read-only")))
        return QStringLiteral("no tiene permiso para escribir en esa carpeta");
    if (why.contains(QStringLiteral("space")) || why.contains(QStringLiteral("too large")))
        return QStringLiteral("no queda espacio en el disco");
    return why;
}

DataGrid* focusedGrid(QWidget* near) {
    // The focused widget of the window `near` belongs to, when that widget is a grid; null
    // otherwise, and menu actions then do nothing.
    QWidget* focus = near->window()->focusWidget();
    return qobject_cast<DataGrid*>(focus);
}

// ---- the printed grid

const QString kPrintFont = QStringLiteral("Arial");
constexpr int kPrintSize = 9;
constexpr int kTitleSize = 14;

Decimal inches(const char* text) {
    return *Decimal::parse(QString::fromLatin1(text));
}

// The lines of a text within `width` inches, broken between words (a word wider than the
// column between its characters) and at its own line breaks.
QStringList wrapped(const QString& text, Decimal width) {
    QStringList lines;
    const auto fits = [&](const QString& s) {
        return PageCanvas::textWidth(kPrintFont, kPrintSize, s) <= width;
    };
    // Carriage returns are removed, so CR LF breaks split like LF. Each paragraph adds at least
    // one line, which may be empty.
    for (const QString& paragraph : QString(text).replace('\r', QString()).split('\n')) {
        QString line;
        for (const QString& word : paragraph.split(' ')) {
            // Words are joined while the line still fits. Splitting on single spaces turns
            // repeated spaces into empty words, which keep their spaces.
            const QString tried = line.isEmpty() ? word : line + ' ' + word;
            if (fits(tried)) {
                line = tried;
                continue;
            }
            if (!line.isEmpty()) lines << line;
            line = word;
            // A word too wide alone is cut at the longest prefix that fits, but never shorter than
            // one character, so the loop always advances. If 20 characters fit, a 30-character
            // word gives 20 and then 10.
            while (line.size() > 1 && !fits(line)) {
                qsizetype n = line.size() - 1;
                while (n > 1 && !fits(line.left(n)))
                    --n;
                lines << line.left(n);
                line = line.mid(n);
            }
        }
        lines << line;
    }
    return lines;
}

class GridPrint {
  public:
    GridPrint(DataGrid& grid, GridTable& table) : grid_(grid), table_(table) {
        canvas_.setTitle(table.title());
        // The printable width lies between two half-inch margins.
        width_ = canvas_.pageWidth() - margin_ - margin_;
        const std::vector<int> shown = shownColumns(grid);
        // Screen widths scaled to the page's.
        int pixels = 0;
        for (int c : shown)
            pixels += std::max(grid.columnWidth(c), 1);
        Decimal x = margin_;
        for (int c : shown) {
            const Decimal w = Decimal::fromInt(std::max(grid.columnWidth(c), 1)) * width_ /
                              Decimal::fromInt(pixels);
            lefts_.push_back(x);
            widths_.push_back(w);
            x += w;
        }
    }

    bool print(const QDate& today, const TableProgress& progress) {
        // The first call adds no page, because startPage only calls newPage from the second page
        // on.
        startPage();
        canvas_.setFont(kPrintFont, kTitleSize);
        canvas_.setBold(true);
        centred(table_.title(), y_ + inches("0.2"));
        canvas_.setBold(false);
        y_ += inches("0.35");
        std::vector<Value> captions;
        for (const TableColumn& column : table_.columns())
            captions.emplace_back(column.caption);
        // The caption row is printed with captions set, which makes row skip its page-break check.
        row(captions, {}, true);
        std::vector<Value> values;
        qint64 done = 0;
        while (table_.nextRow(values)) {
            // Colours are read from column 0 of the grid row, so the whole printed row is shaded
            // as that cell shows.
            const QModelIndex at = grid_.dataModel()->index(table_.currentRow(), 0);
            RowColors colours;
            colours.background = at.data(Qt::BackgroundRole).value<QColor>();
            colours.foreground = at.data(Qt::ForegroundRole).value<QColor>();
            row(values, colours, false);
            // Progress is reported every 256 rows and once at the end. A cancel returns false,
            // printedGrid then returns an empty document, and print delivers nothing.
            if (++done % 256 == 0 && progress && !progress(done)) return false;
        }
        if (progress && !progress(done)) return false;
        const std::vector<Value> footer = table_.footer();
        if (!footer.empty()) row(footer, {}, false);
        // The printed date sits two line heights lower; a new page starts when it would pass the
        // bottom margin.
        if (y_ + lineHeight_ + lineHeight_ > bottom()) startPage();
        canvas_.setFont(kPrintFont, kPrintSize);
        canvas_.text(margin_, y_ + lineHeight_ + lineHeight_,
                     QStringLiteral("Impreso: ") + today.toString(QStringLiteral("yyyy/MM/dd")));
        return true;
    }

    const PageDocument& document() const { return canvas_.document(); }

  private:
    Decimal bottom() const { return canvas_.pageHeight() - margin_; }

    void centred(const QString& text, Decimal baseline) {
        const Decimal w = PageCanvas::textWidth(canvas_.fontName(), canvas_.fontSize(), text);
        canvas_.text((canvas_.pageWidth() - w) / Decimal::fromInt(2), baseline, text);
    }

    void startPage() {
        if (page_ > 0) canvas_.newPage();
        ++page_;
        y_ = margin_;
        canvas_.setFont(kPrintFont, kPrintSize);
        canvas_.setBold(false);
        canvas_.setTextColour({});
        // Each page starts with its number centred and a double rule beneath, then content begins
        // 0.35 inch lower.
        centred(QStringLiteral("Page. %1").arg(page_), y_ + inches("0.15"));
        const Decimal right = canvas_.pageWidth() - margin_;
        canvas_.line(margin_, y_ + inches("0.22"), right, y_ + inches("0.22"));
        canvas_.line(margin_, y_ + inches("0.25"), right, y_ + inches("0.25"));
        y_ += inches("0.35");
    }

    void row(const std::vector<Value>& values, const RowColors& colours, bool captions) {
        const QList<TableColumn>& columns = table_.columns();
        std::vector<QStringList> cells;
        int lines = 1;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            cells.push_back(
                wrapped(shownText(values[c], columns[c].type), widths_[c] - pad_ - pad_));
            lines = std::max(lines, static_cast<int>(cells.back().size()));
        }
        const Decimal height = lineHeight_ * Decimal::fromInt(lines) + pad_ + pad_;
        // A data row that does not fit starts a new page and repeats the captions first. Caption
        // rows never break, so the nested call cannot repeat.
        if (y_ + height > bottom() && !captions) {
            startPage();
            std::vector<Value> titles;
            for (const TableColumn& column : columns)
                titles.emplace_back(column.caption);
            row(titles, {}, true);
        }
        const Decimal right = lefts_.back() + widths_.back();
        if (colours.background.isValid())
            canvas_.fill(margin_, y_, right, y_ + height, colours.background);
        canvas_.setFont(kPrintFont, kPrintSize);
        canvas_.setBold(captions);
        canvas_.setTextColour(colours.foreground);
        for (qsizetype c = 0; c < columns.size(); ++c) {
            canvas_.rect(lefts_[c], y_, lefts_[c] + widths_[c], y_ + height);
            // Right-aligned are values not held as text in columns that are neither text nor date,
            // that is numbers, money and timestamps.
            const bool number = !captions && values[c].kind() != Value::Kind::Text &&
                                columns[c].type != TableColumn::Type::Text &&
                                columns[c].type != TableColumn::Type::Date;
            for (qsizetype l = 0; l < cells[c].size(); ++l) {
                if (cells[c][l].isEmpty()) continue;
                const Decimal baseline = y_ + pad_ + lineHeight_ * Decimal::fromInt(l) + ascent_;
                if (number)
                    canvas_.text(lefts_[c] + widths_[c] - pad_, baseline, cells[c][l],
                                 PageCanvas::Align::Right);
                else
                    canvas_.text(lefts_[c] + pad_, baseline, cells[c][l]);
            }
        }
        canvas_.setBold(false);
        canvas_.setTextColour({});
        y_ += height;
    }

    DataGrid& grid_;
    GridTable& table_;
    PageCanvas canvas_;
    const Decimal margin_ = inches("0.5");
    const Decimal pad_ = inches("0.03");
    const Decimal lineHeight_ = inches("0.16");
    const Decimal ascent_ = inches("0.12");
    Decimal width_;
    std::vector<Decimal> lefts_;
    std::vector<Decimal> widths_;
    Decimal y_;
    int page_ = 0;
};

} // namespace

namespace GridOutput {

void setServices(GridOutputServices services) {
    installed() = std::move(services);
}

void setOutputChooser(std::function<std::optional<OutputOptions>(QWidget* parent)> choose) {
    installed().chooseOutput = std::move(choose);
}

const GridOutputServices& services() {
    return installed();
}

void addEntries(DataGrid* grid, QMenu* menu) {
    // Each action runs on whichever grid of the menu's window has the focus when it is chosen,
    // which may differ from `grid`.
    const auto onFocused = [grid](void (*action)(DataGrid&)) {
        return [grid, action] {
            if (DataGrid* focused = focusedGrid(grid)) action(*focused);
        };
    };
    menu->addAction(QStringLiteral("&Copiar"), grid, onFocused(&copy));
    menu->addAction(QStringLiteral("Se&lecccionar todo"), grid, onFocused(&selectAll));
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Imprimir"), grid, onFocused(&print));
    menu->addAction(QStringLiteral("&Guardar selección"), grid, onFocused(&save));
}

void copy(DataGrid& grid) {
    if (!grid.dataModel()) return;
    const auto written = [&grid](TableFormat format) {
        // Each format gets a fresh GridTable, because nextRow consumes the rows once.
        GridTable table(grid, scopeOf(grid, true));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        writeTable(format, table, buffer, {}, false);
        return buffer.data();
    };
    auto* mime = new QMimeData;
    // The plain text drops its last two characters, then turns CR LF into LF; the HTML is used as
    // written.
    mime->setText(QString::fromUtf8(written(TableFormat::Text)).chopped(2).replace("\r\n", "\n"));
    mime->setHtml(QString::fromUtf8(written(TableFormat::Html)));
    QApplication::clipboard()->setMimeData(mime);
}

void selectAll(DataGrid& grid) {
    fetchEverything(grid);
    grid.selectAll();
}

void print(DataGrid& grid) {
    if (!grid.dataModel()) return;
    OutputOptions options;
    // Preview is used when no output chooser is installed; a chooser that returns nothing cancels
    // printing.
    options.destination = OutputOptions::Destination::Preview;
    if (installed().chooseOutput) {
        const std::optional<OutputOptions> chosen = installed().chooseOutput(grid.window());
        if (!chosen) return;
        options = *chosen;
    }
    fetchEverything(grid);
    PageDocument doc;
    {
        Progress progress(grid.window(), grid.dataModel()->rowCount());
        doc = printedGrid(grid, QDate::currentDate(), progress.callback());
    }
    // Empty when printing was cancelled.
    if (doc.pages.isEmpty()) return;
    try {
        // A delivery failure thrown as runtime_error is shown as a message instead of propagating.
        deliver(doc, options, runModal);
    } catch (const std::runtime_error& e) {
        showError(QString::fromStdString(e.what()));
    }
}

PageDocument printedGrid(DataGrid& grid, const QDate& today, const TableProgress& progress) {
    // Printing ignores the selection: every shown column and every row, so the footer is included.
    Scope all;
    all.columns = shownColumns(grid);
    fetchEverything(grid);
    const int rows = grid.dataModel() ? grid.dataModel()->rowCount() : 0;
    for (int r = 0; r < rows; ++r)
        all.rows.push_back(r);
    all.all = true;
    GridTable table(grid, std::move(all));
    GridPrint print(grid, table);
    if (!print.print(today, progress)) return {};
    return print.document();
}

QStringList typeList(GridOutputSettings::Types types) {
    QStringList out;
    for (const SaveType& type : kTypes)
        out << QString::fromUtf8(types == GridOutputSettings::Types::English ? type.english
                                                                             : type.spanish);
    return out;
}

QString fileNameFor(const QString& typed, const QString& extension) {
    // The ending is compared without case: "ventas.CSV" with csv stays as typed, while "ventas"
    // becomes "ventas.csv".
    if (typed.right(extension.size()).toUpper() == extension.toUpper()) return typed;
    return typed + '.' + extension;
}

std::unique_ptr<TableSource> tableOf(DataGrid& grid) {
    return std::make_unique<GridTable>(grid, scopeOf(grid, false));
}

void save(DataGrid& grid) {
    if (!grid.dataModel()) return;
    const GridOutputSettings& settings = grid.output();
    QFileDialog dialog(grid.window());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog asks no overwrite question; QSaveFile then replaces the file only on commit.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    const QStringList types = typeList(settings.types);
    dialog.setNameFilters(types);
    dialog.selectFile(settings.fileName);
    if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // The chosen filter's position in the list picks its kTypes entry. A filter not found in the
    // list gives -1, raised to 0, the text format.
    const qsizetype chosen = std::max<qsizetype>(types.indexOf(dialog.selectedNameFilter()), 0);
    const SaveType& type = kTypes[chosen];
    const QString name =
        fileNameFor(dialog.selectedFiles().first(), QString::fromLatin1(type.extension));

    GridTable table(grid, scopeOf(grid, false));
    // QSaveFile writes to a temporary file, so a failed or cancelled write leaves an existing file
    // as it was.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        showError(gridtexts::cannotSave(name, reasonOf(file)));
        return;
    }
    bool written = false;
    QString failure;
    {
        Progress progress(grid.window(), table.rowCount());
        try {
            written = writeTable(type.format, table, file, progress.callback());
        } catch (const TableWriteError& e) {
            // A file error is explained by reasonOf; otherwise the writer's own message is shown.
            failure = file.error() != QFileDevice::NoError ? reasonOf(file)
                                                           : QString::fromStdString(e.what());
        }
    }
    // A write that returned false without an exception, such as a cancel, is discarded with no
    // message, because failure stays empty. A failed commit is explained from the file's error.
    if (written && file.commit()) return;
    if (!written) file.cancelWriting();
    if (written) failure = reasonOf(file);
    if (!failure.isEmpty()) showError(gridtexts::cannotSave(name, failure));
}

} // namespace GridOutput

} // namespace qv
