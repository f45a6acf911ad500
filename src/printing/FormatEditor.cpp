/*
 * Edits a print format: one header row in formats_, with its data items and fixed elements as
 * detail sets linked to it by kind and prefix and shown in two grids. FormatEditor builds the
 * shared window. Tfdefformato appends a new header; choosing a kind loads its prefixes, and a
 * prefix is refused when a format already exists for it. Tfmodformato locates a stored header and
 * puts it in edit. The font and printer combos are unbound: they are filled from the record under
 * filling_ and written back by hand.
 */
#include "printing/FormatEditor.h"

#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "platform/Firebird.h"
#include "platform/FormBuilder.h"
#include "platform/PageCanvas.h"
#include "platform/SqlText.h"
#include "printing/Texts.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// Fixed window width; each subclass passes its own height.
constexpr int kWidth = 590;
// Field list shared by the master links and by Tfmodformato's locate, so the detail rows go with
// the current format's kind and prefix.
const QString kLink = QStringLiteral("TIDO_COD;PREF_PRE");

// Clicking the picture of a graphic element.
class ClickableLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Set by the owner; a press with no handler set does nothing.
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent*) override {
        if (clicked) clicked();
    }
};

// Runs one single-value query in its own short transaction and returns it as an int; callers pass
// a max() so the counter holds the highest number already stored.
int maxItem(Tfdm& dm, const QString& sql) {
    fb::Transaction tra(dm.Quorvan());
    return static_cast<int>(fb::selectValue(tra, sql).toInt());
}

} // namespace

FormatEditor::FormatEditor(AppContext& app, const ChildContext& context, int height, int tido,
                           const QString& prefijo)
    : ChildWindow(context, Placement::centred(QSize(kWidth, height), Placement::kBankMargin),
                  KeyPolicy::Bank),
      app_(app) {
    setWindowTitle(texts::kFormatCaption);
    Tfdm& dm = app.dm();

    // The items and elements of the edited format only: a new format starts without any, so
    // that choosing a kind and prefix never takes over another format's rows.
    const bool stored = !prefijo.isEmpty();
    // A stored format reads every format row and Tfmodformato then locates its own; a new one
    // filters on null parameters, and since an SQL comparison with null matches no row, all three
    // sets open empty.
    formats_ = new DataSet(this, "CFormatos");
    formats_->setDatabase(dm.Quorvan());
    formats_->setCommandText(stored ? QStringLiteral("select * from formatos")
                                    : QStringLiteral("select * from formatos where tido_cod = :TIDO and pref_pre = :PREF"));
    items_ = new DataSet(this, "CFormato_datos");
    items_->setDatabase(dm.Quorvan());
    items_->setCommandText("select * from formato_datos where tido_cod = :TIDO and pref_pre = :PREF");
    elements_ = new DataSet(this, "CFormato_lineas");
    elements_->setDatabase(dm.Quorvan());
    elements_->setCommandText("select * from formato_lineas where tido_cod = :TIDO and pref_pre = :PREF");
    for (DataSet* ds : {formats_, items_, elements_}) {
        ds->setParam("TIDO", stored ? Value(tido) : Value());
        ds->setParam("PREF", stored ? Value(prefijo) : Value());
    }
    // Items and elements are tied to the current format row through the kind and prefix fields.
    items_->setMaster(formats_, kLink, kLink);
    elements_->setMaster(formats_, kLink, kLink);
    // Document kinds for the lookup; filtered to the banks module after opening, and Tfmodformato
    // clears that filter to name any kind.
    kinds_ = new DataSet(this, "CTipo_documento");
    kinds_->setDatabase(dm.Quorvan());
    kinds_->setCommandText("select tido_cod, tido_nomlargo, tido_modulo from tipo_documento");
    auto* elementKinds = new DataSet(this, "CTipos_elemento");
    elementKinds->setDatabase(dm.Quorvan());
    // Fixed four-row list built from the one-row rdb$database table; its codes T, L, C and G are
    // the element kinds FormatPrinter draws as text, line, box and picture.
    elementKinds->setCommandText(
        "select cast('T' as char(1)) codigo, cast('Texto' as varchar(10)) nombre from rdb$database "
        "union all select 'L', 'Linea' from rdb$database "
        "union all select 'C', 'Cuadro' from rdb$database "
        "union all select 'G', 'Gráfico' from rdb$database");

    // New rows of the grids: the defaults and the next numbers of the counters.
    items_->onNewRecord = [this](DataSet& ds) {
        // A new item starts at character 1 of its value, printed, not repeated, outside the totals
        // pass and at a fixed vertical position.
        ds.setValue("DAFO_INI", 1);
        ds.setValue("DAFO_IMPRIME", "S");
        ds.setValue("DAFO_REPITE", "N");
        ds.setValue("DAFO_LIQUIDA", "N");
        ds.setValue("DAFO_POSYVAR", "N");
        // New items and elements take the header's current font and size.
        ds.setValue("DAFO_FONT", formats_->value("FORM_FONT"));
        ds.setValue("DAFO_FSIZE", formats_->value("FORM_FSIZE"));
        // Pre-increment: with a counter of 7 loaded from the stored maximum, the new row gets 8; a
        // new format starts at 0, so its first item is 1.
        ds.setValue("DAFO_ITEM", ++itemCounter_);
    };
    elements_->onNewRecord = [this](DataSet& ds) {
        // A new element is a text outside the totals pass.
        ds.setValue("FOLI_TIPO", "T");
        ds.setValue("FOLI_LIQUIDA", "N");
        ds.setValue("FOLI_FONT", formats_->value("FORM_FONT"));
        ds.setValue("FOLI_FSIZE", formats_->value("FORM_FSIZE"));
        ds.setValue("FOLI_ITEM", ++elementCounter_);
    };

    // The kind is bound and checked through the lookup; kindName_ is shown only by Tfmodformato,
    // which fills it by hand.
    kind_ = new LookupBox(body());
    kind_->setList(kinds_, "TIDO_COD", "TIDO_NOMLARGO");
    kind_->bind(formats_, "TIDO_COD");
    kindName_ = new QLineEdit(body());
    kindName_->setReadOnly(true);
    prefix_ = new QComboBox(body());
    // Installed printers; the choice is not bound, so grabar copies it into FORM_IMPRE.
    printer_ = new QComboBox(body());
    printer_->addItems(PageCanvas::installedPrinters());
    font_ = new QComboBox(body());
    // Editable so a font name that is not installed here can still be typed or kept.
    font_->addItems(QFontDatabase::families());
    font_->setEditable(true);
    auto* size = new NumberEdit(body(), NumberFormat::Plain);
    size->bind(formats_, "FORM_FSIZE");
    auto* rows = new NumberEdit(body(), NumberFormat::Plain);
    rows->bind(formats_, "FORM_NROITEMS");
    auto* spacing = new NumberEdit(body(), NumberFormat::Plain);
    spacing->bind(formats_, "FORM_ENTRELINEA");
    auto* pages = new CheckField(QStringLiteral("Permitir varias páginas"), body());
    pages->bind(formats_, "FORM_PAGINAS");
    auto* width = new NumberEdit(body(), NumberFormat::Plain);
    width->bind(formats_, "FORM_PAPELAN");
    auto* heightEdit = new NumberEdit(body(), NumberFormat::Plain);
    heightEdit->bind(formats_, "FORM_PAPELAL");
    // One handler reports refused values of all bound controls and both grids as error messages.
    const RefusalHandler refuse = [this](const QString& m) { app_.messages().error(m); };
    for (DataControl* c : std::initializer_list<DataControl*>{kind_, size, rows, spacing, pages, width, heightEdit})
        c->setRefusalHandler(refuse);

    // Writes only when no record load is running and a format row exists; without the filling_
    // check, loading a record would write the same font back and mark the row modified.
    connect(font_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        if (!filling_ && formats_->isActive() && !formats_->isEmpty()) formats_->setValue("FORM_FONT", name);
    });
    connect(formats_, &DataSet::recordChanged, this, [this] {
        filling_ = true;
        font_->setCurrentText(formats_->value("FORM_FONT").toString());
        const QString printer = formats_->value("FORM_IMPRE").toString();
        // A stored printer that is not installed on this machine is added to the list, so it is
        // shown and grabar writes it back unchanged.
        if (!printer.isEmpty() && printer_->findText(printer) < 0) printer_->addItem(printer);
        printer_->setCurrentText(printer);
        filling_ = false;
    });

    itemGrid_ = new DataGrid(body());
    itemGrid_->addColumn("DAFO_DATO", "Dato", 150);
    itemGrid_->addColumn("DAFO_IMPRIME", "Imprimir", 50).checkBox();
    itemGrid_->addColumn("DAFO_POSX", "Pos. X", 45);
    itemGrid_->addColumn("DAFO_POSY", "Pos Y", 45);
    itemGrid_->addColumn("DAFO_INI", "Ini.", 35);
    itemGrid_->addColumn("DAFO_LONG", "Longitud", 50);
    itemGrid_->addColumn("DAFO_FORMATO", "Decimal", 50);
    itemGrid_->addColumn("DAFO_REPITE", "Rep.", 35).checkBox();
    itemGrid_->addColumn("DAFO_FONT", "Font", 90).pickList(QFontDatabase::families());
    itemGrid_->addColumn("DAFO_FSIZE", "Tamaño", 45);
    itemGrid_->addColumn("DAFO_LIQUIDA", "Liq.", 35).checkBox();
    itemGrid_->addColumn("DAFO_POSYVAR", "PYV", 35).checkBox();
    itemGrid_->setRefusalHandler(refuse);
    auto* itemNav = new DataNavigator(body(), DataNavigator::Moves | DataNavigator::Insert |
                                                  DataNavigator::Delete | DataNavigator::Cancel);

    elementGrid_ = new DataGrid(body());
    // Shows the element kind by name and stores its one-letter code.
    elementGrid_->addColumn("FOLI_TIPO", "Tipo", 60).lookupIn(elementKinds, "CODIGO", "NOMBRE");
    elementGrid_->addColumn("FOLI_POSX", "PosX", 45);
    elementGrid_->addColumn("FOLI_POSY", "PosY", 45);
    elementGrid_->addColumn("FOLI_X", "Lon.X", 45);
    elementGrid_->addColumn("FOLI_Y", "Lon.Y", 45);
    elementGrid_->addColumn("FOLI_CADENA", "Texto", 150);
    elementGrid_->addColumn("FOLI_FONT", "Tipo letra", 90).pickList(QFontDatabase::families());
    elementGrid_->addColumn("FOLI_FSIZE", "Tam.letra", 50);
    elementGrid_->addColumn("FOLI_LIQUIDA", "PYV", 35).checkBox();
    elementGrid_->setRefusalHandler(refuse);
    auto* elementNav = new DataNavigator(body(), DataNavigator::Moves | DataNavigator::Insert |
                                                     DataNavigator::Delete | DataNavigator::Cancel);
    // Only graphic elements open the picture box; other kinds ignore the double-click.
    connect(elementGrid_, &QAbstractItemView::doubleClicked, this, [this] {
        if (elements_->value("FOLI_TIPO").toString() == QLatin1String("G")) showPicture();
    });

    // The picture box of a graphic element.
    pictureBox_ = new QFrame(body());
    pictureBox_->setFrameShape(QFrame::Panel);
    auto* picture = new ClickableLabel(pictureBox_);
    picture->setMinimumSize(200, 120);
    picture->setAlignment(Qt::AlignCenter);
    // A click opens the file dialog, and a chosen bitmap replaces the current element's image.
    picture->clicked = [this] { choosePicture(); };
    picture_ = picture;
    auto* carryOn = new QPushButton(QStringLiteral("Continuar"), pictureBox_);
    auto* pictureLayout = new QVBoxLayout(pictureBox_);
    pictureLayout->addWidget(new QLabel(QStringLiteral("Gráfico"), pictureBox_));
    pictureLayout->addWidget(picture_);
    pictureLayout->addWidget(carryOn);
    // Hidden until a graphic element is double-clicked; Continuar hides it again and leaves any
    // loaded image in the element.
    pictureBox_->hide();
    connect(carryOn, &QPushButton::clicked, pictureBox_, &QWidget::hide);

    auto* save = new QPushButton(QStringLiteral("F2: Grabar"), body());
    auto* cancel = new QPushButton(QStringLiteral("Esc: Cancelar"), body());
    // Same actions as F2 and Esc in windowKey.
    connect(save, &QPushButton::clicked, this, &FormatEditor::grabar);
    connect(cancel, &QPushButton::clicked, this, [this] { cancelar(); });

    auto* paper = new QHBoxLayout;
    paper->addWidget(new QLabel(QStringLiteral("Ancho:"), body()));
    paper->addWidget(width);
    paper->addWidget(new QLabel(QStringLiteral("Alto:"), body()));
    paper->addWidget(heightEdit);
    auto* paperBox = new QWidget(body());
    paperBox->setLayout(paper);

    FormBuilder form(body());
    form.row(QStringLiteral("Documento:"), {kind_, kindName_})
        .row(QStringLiteral("Prefijo:"), prefix_)
        .row(QStringLiteral("Impresora:"), printer_)
        .row(QStringLiteral("Tipo de letra:"), {font_, size})
        .row(QStringLiteral("Número de repeticiones items:"), rows)
        .row(QStringLiteral("Espacio entre líneas:"), spacing)
        .wide(pages)
        .row(QStringLiteral("Tamaño papel (pulgadas)"), paperBox)
        .wide(new QLabel(QStringLiteral("Datos a imprimir"), body()))
        .wide(itemGrid_)
        .wide(itemNav)
        .wide(new QLabel(QStringLiteral("Lineas y cuadros "), body()))
        .wide(elementGrid_)
        .wide(elementNav)
        .wide(pictureBox_)
        .buttons({save, cancel});

    // formats_ is opened and fully fetched before the detail sets open and before Tfmodformato
    // locates its format.
    formats_->open();
    formats_->fetchAll();
    items_->open();
    items_->fetchAll();
    // Items are listed by data name, and elements by text and then vertical position; DAFO_ITEM
    // and FOLI_ITEM keep their numbering.
    items_->setIndexFieldNames("DAFO_DATO");
    elements_->open();
    elements_->fetchAll();
    elements_->setIndexFieldNames("FOLI_CADENA;FOLI_POSY");
    kinds_->open();
    // Filter applied after opening: only kinds of the banks module are offered for a new format.
    kinds_->setFilter("TIDO_MODULO = 'BANCOS'");
    elementKinds->open();
    // Grids and navigators are attached only after their sets are open and sorted.
    itemGrid_->setDataSet(items_);
    itemNav->setDataSet(items_);
    elementGrid_->setDataSet(elements_);
    elementNav->setDataSet(elements_);
}

// F2 and Esc are handled and consumed; any other key returns false and goes on to default
// handling.
bool FormatEditor::windowKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F2: grabar(); return true;
    case Qt::Key_Escape: cancelar(); return true;
    default: return false;
    }
}

bool FormatEditor::grabar() {
    try {
        // Pending edits in the body's controls are committed first; a refused value stops the save
        // and leaves the window open.
        if (!commitEdits(body())) return false;
        // The printer combo is unbound, so its text is set on the header here, even when empty.
        formats_->setValue("FORM_IMPRE", printer_->currentText());
        // Items and elements are posted before the header; any refused post stops before anything
        // is applied.
        for (DataSet* ds : {items_, elements_, formats_})
            if (ds->state() != DataSet::State::Browse && !ds->post()) return false;
        // Only formats_ is applied here; if it refuses, the window and its edits stay.
        if (!formats_->applyUpdates()) return false;
    } catch (const std::exception& e) {
        // An exception from any step is reported as unhandled and the window stays open.
        app_.dm().errors().ENoManejada(e);
        return false;
    }
    close();
    return true;
}

// Returns false and leaves the element unchanged when the file can't be opened or its bytes don't
// decode as an image.
bool FormatEditor::loadPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (QImage::fromData(bytes).isNull()) return false;
    // The raw file bytes are stored rather than a re-encoded image, and the same bytes are decoded
    // for display.
    elements_->setValue("FOLI_IMAGEN", bytes);
    picture_->setPixmap(QPixmap::fromImage(QImage::fromData(bytes)));
    return true;
}

void FormatEditor::showPicture() {
    // Decodes the current element's stored bytes; an element without an image shows a blank
    // picture.
    picture_->setPixmap(QPixmap::fromImage(QImage::fromData(elements_->value("FOLI_IMAGEN").toBytes())));
    pictureBox_->show();
}

void FormatEditor::choosePicture() {
    QFileDialog dialog(this);
    // Uses Qt's own dialog, run through the application's modal runner.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(texts::kBitmapFilter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog or an empty selection changes nothing; loadPicture's result is not
    // checked, so a file that is not an image leaves the picture as it was, with no message.
    if (app_.modal().run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    loadPicture(dialog.selectedFiles().first());
}

// ---- new format ------------------------------------------------------------------------------

Tfdefformato::Tfdefformato(AppContext& app, const ChildContext& context)
    : FormatEditor(app, context, 516, 0, QString()) {
    setObjectName("Tfdefformato");
    for (DataGrid* grid : {itemGrid(), elementGrid()})
        grid->setOutput(QStringLiteral("Comprobante contable"), QStringLiteral("formatos"),
                        GridOutputSettings::Types::English);
    // The kind is picked in the lookup, so the separate name field stays hidden.
    kindName_->hide();
    // formats_ opened empty, so this appended row is the new format; FORM_PAGINAS starts as "S" so
    // rows may run on to further pages.
    formats_->append();
    formats_->setValue("FORM_PAGINAS", "S");
    // Choosing a kind reloads the prefix list; setting a prefix checks that no format exists for
    // it.
    formats_->onChange("TIDO_COD", [this] { kindChanged(); });
    formats_->onChange("PREF_PRE", [this] { prefixChanged(); });
    // The user's pick writes the prefix; filling_ stops the list rebuild and the reset from
    // writing one.
    connect(prefix_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!filling_) formats_->setValue("PREF_PRE", text);
    });
}

void Tfdefformato::kindChanged() {
    const Value kind = formats_->value("TIDO_COD");
    std::vector<std::vector<Value>> prefixes;
    {
        fb::Transaction tra(app_.dm().Quorvan());
        // The kind goes straight into the query as an integer, so it needs no quoting.
        prefixes = fb::selectAll(tra, "select prba_pref from prefijos_bancos where tido_cod = " +
                                          QString::number(kind.toInt()));
    }
    if (prefixes.empty()) {
        // Nothing was stored; the record goes with the window.
        app_.messages().inform(texts::kNoPrefixes);
        close();
        return;
    }
    // Rebuilt under filling_ so that clearing and adding don't write PREF_PRE; a prefix returned
    // twice is added once.
    filling_ = true;
    prefix_->clear();
    for (const auto& row : prefixes)
        if (prefix_->findText(row.at(0).toString()) < 0) prefix_->addItem(row.at(0).toString());
    filling_ = false;
    // After the first addItem the combo already sits on index 0, so this may emit nothing;
    // PREF_PRE is therefore set directly, which runs prefixChanged.
    prefix_->setCurrentIndex(0);
    formats_->setValue("PREF_PRE", prefix_->currentText());
}

void Tfdefformato::prefixChanged() {
    const QString prefijo = formats_->value("PREF_PRE").toString();
    // An empty prefix is the cleared state set below and needs no check.
    if (prefijo.isEmpty()) return;
    std::vector<std::vector<Value>> existing;
    {
        fb::Transaction tra(app_.dm().Quorvan());
        // Checked against the table, since formats_ holds only the new row.
        existing = fb::selectAll(tra, "select * from formatos where tido_cod = " +
                                          QString::number(formats_->value("TIDO_COD").toInt()) +
                                          " and pref_pre = " + quoted(prefijo));
    }
    if (existing.empty()) return;
    app_.messages().inform(texts::kFormatExists);
    // Clearing the field runs prefixChanged again, which returns at the empty check; the combo is
    // deselected under filling_ so the blank is not written back.
    formats_->setValue("PREF_PRE", Value());
    filling_ = true;
    prefix_->setCurrentIndex(-1);
    filling_ = false;
}

void Tfdefformato::cancelar() {
    // Asks first; answering no keeps the window and the new row.
    if (!app_.messages().ask(texts::kDiscardFormat)) return;
    formats_->cancelUpdates();
    close();
}

// ---- modification ----------------------------------------------------------------------------

Tfmodformato::Tfmodformato(AppContext& app, const ChildContext& context, int tido, const QString& prefijo)
    : FormatEditor(app, context, 569, tido, prefijo) {
    setObjectName("Tfmodformato");
    for (DataGrid* grid : {itemGrid(), elementGrid()})
        grid->setOutput(QStringLiteral("Modificar Formato"), QStringLiteral("Modformato"),
                        GridOutputSettings::Types::English);
    // The kind is fixed: only its name is shown, and the prefix can't be changed.
    kind_->hide();
    prefix_->setEnabled(false);
    // With no format rows or no match, the user is told and the constructor stops, leaving found()
    // false for the caller.
    if (formats_->isEmpty()) {
        app.messages().inform(texts::kFormatDataEmpty);
        return;
    }
    // Locates by kind and prefix; the detail sets are tied to this row through their master link.
    if (!formats_->locate(kLink, {tido, prefijo})) {
        app.messages().inform(texts::kFormatNotFound);
        return;
    }
    found_ = true;
    formats_->edit();
    // Clearing the banks filter lets the name of a kind from any module be found.
    kinds_->setFilter(QString());
    // The name stays empty when the kind is missing from tipo_documento.
    kindName_->setText(kinds_->locate("TIDO_COD", {tido}) ? kinds_->value("TIDO_NOMLARGO").toString()
                                                          : QString());
    // The disabled combo holds only this format's own prefix.
    prefix_->addItem(prefijo);
    const QString where = QString::number(tido) + " and pref_pre = " + quoted(prefijo);
    // Counters start at the stored maxima so new rows continue the numbering: for items numbered 1
    // to 5, the next new item gets 6.
    itemCounter_ = maxItem(app.dm(), "select max(dafo_item) from formato_datos where tido_cod = " + where);
    elementCounter_ = maxItem(app.dm(), "select max(foli_item) from formato_lineas where tido_cod = " + where);
    auto* quit = new QPushButton(QStringLiteral("&Salir"), body());
    connect(quit, &QPushButton::clicked, this, [this] { cancelar(); });
    // Salir goes in a new row at the left of the body's grid layout; under any other layout type
    // the button is not placed.
    if (auto* grid = qobject_cast<QGridLayout*>(body()->layout()))
        grid->addWidget(quit, grid->rowCount(), 0);
}

void Tfmodformato::cancelar() {
    // Discards the header's pending updates without asking, unlike the new-format window, then
    // closes.
    formats_->cancelUpdates();
    close();
}

} // namespace qv
