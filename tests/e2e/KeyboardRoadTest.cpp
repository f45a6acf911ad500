// A clerk at the keyboard, on the real main window and the real windows it opens, with the
// real message boxes and modal loops: every document kind from its button to its printed
// PDF, and the same road left with Esc at every modal window.
#include "accounting/Tfcontabiliza.h"
#include "data/Tfdmbnc.h"
#include "data/Tfpreginterfaz.h"
#include "documents/EntryWindow.h"
#include "documents/Texts.h"
#include "documents/Tfchequeconsigna.h"
#include "documents/Tfdevoluciondecheque.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "platform/Decimal.h"
#include "platform/PageExport.h"
#include "printing/Tfimprimedocumento.h"
#include "reports/TdtSetupForm.h"
#include "shell/Tfprincipal.h"
#include "support/ModuleWindow.h"
#include "support/TestInstallation.h"

#include <algorithm>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

enum class Road { Accept, Escape };

// Where people look at the windows: a folder named by QUORVAN_SHOTS gets a picture of the
// screen at the moments the road names; without it nothing is taken.
void shot(const QString& name, const QWidget* window = nullptr) {
    const QString dir = qEnvironmentVariable("QUORVAN_SHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name + ".png"));
    if (!window) return;
    QFile sizes(QDir(dir).filePath("sizes.txt"));
    sizes.open(QIODevice::Append);
    sizes.write(QString("%1 \"%2\" %3 x %4\n")
                    .arg(name, window->windowTitle())
                    .arg(window->width())
                    .arg(window->height())
                    .toUtf8());
}

// The hand on the keyboard while a modal window is open: it watches for the modal window
// on top and gives it one key at a time, as the road says, each key from a timer of its
// own so that a key that opens another modal window leaves the hand free for that one.
class ModalHand : public QObject {
public:
    ModalHand(Road road, QString pdf, QString interfaceName)
        : road_(road), pdf_(std::move(pdf)), interface_(std::move(interfaceName)) {
        connect(&timer_, &QTimer::timeout, this, &ModalHand::watch);
        timer_.start(5);
    }

    QStringList shown;    // the modal windows in the order they came up
    QStringList messages; // the texts of the message boxes
    QStringList failures;
    QSet<QString> yes;    // questions answered Yes; the others No

private:
    void watch() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || pending_) return;
        if (modal != current_) {
            current_ = modal;
            keys_ = 0;
            shown << name(modal);
            if (auto* box = qobject_cast<QMessageBox*>(modal)) messages << box->text();
            shot(QStringLiteral("modal-%1-%2").arg(shown.size()).arg(name(modal)), modal);
        }
        if (++keys_ > 60) {
            failures << "la ventana " + name(modal) + " no se cierra con las teclas";
            QTimer::singleShot(0, modal, &QWidget::close);
            pending_ = true;
            QTimer::singleShot(0, this, [this] { pending_ = false; });
            return;
        }
        pending_ = true;
        QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(modal)] {
            pending_ = false;
            if (target && target == QApplication::activeModalWidget()) act(target);
        });
    }

    static QString name(QWidget* w) {
        return qobject_cast<QMessageBox*>(w) ? QStringLiteral("QMessageBox")
                                             : QString::fromLatin1(w->metaObject()->className()).remove("qv::");
    }

    static void key(QWidget* window, int k) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !(focus == window || window->isAncestorOf(focus))) focus = window;
        QTest::keyClick(focus, Qt::Key(k));
    }

    bool firstEscape(const QString& cls) {
        if (road_ != Road::Escape || escaped_.contains(cls)) return false;
        escaped_ << cls;
        return true;
    }

    void act(QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // Enter takes the default button: OK, or Yes of a question; Esc is No.
            const bool question = box->button(QMessageBox::Yes) != nullptr;
            return key(box, question && !yes.contains(box->text()) ? Qt::Key_Escape : Qt::Key_Return);
        }
        if (auto* choice = qobject_cast<Tfpreginterfaz*>(modal)) {
            if (firstEscape("Tfpreginterfaz")) return key(choice, Qt::Key_Escape);
            DataSet* list = choice->grid()->dataSet();
            if (!interface_.isEmpty() && !list->value("NOMBRE").toString().contains(interface_) &&
                list->recNo() < list->recordCount() - 1)
                return key(choice->grid(), Qt::Key_Down);
            return key(choice->grid(), Qt::Key_F2);
        }
        if (auto* review = qobject_cast<Tfcontabiliza*>(modal)) {
            shot(QStringLiteral("review-%1-%2").arg(review->tipoDocumento()).arg(review->idDocumento()));
            return key(review, road_ == Road::Escape ? Qt::Key_Escape : Qt::Key_F2);
        }
        if (auto* print = qobject_cast<Tfimprimedocumento*>(modal)) {
            if (printed_.contains(print)) return key(print, Qt::Key_Escape);
            printed_ << print;
            return key(print, Qt::Key_F2);
        }
        if (auto* setup = qobject_cast<TdtSetupForm*>(modal)) {
            if (road_ == Road::Escape) return key(setup, Qt::Key_Escape);
            QWidget* focus = QApplication::focusWidget();
            if (!setup->toFile()->isChecked())
                return key(setup, qobject_cast<QRadioButton*>(focus) ? Qt::Key_Down : Qt::Key_Tab);
            if (focus != setup->fileEdit()) return key(setup, Qt::Key_Tab);
            if (setup->fileEdit()->text() != pdf_) {
                QTest::keyClicks(focus, pdf_);
                return;
            }
            return key(setup, Qt::Key_Return);
        }
        failures << "ventana inesperada " + name(modal);
        key(modal, Qt::Key_Escape);
    }

    Road road_;
    QString pdf_;
    QString interface_;
    QTimer timer_;
    QPointer<QWidget> current_;
    int keys_ = 0;
    bool pending_ = false;
    QSet<QString> escaped_;
    QList<QPointer<QWidget>> printed_;
};

// What the clerk types in a document, field by field in the window's tab order.
struct Typed {
    QString column;
    QString text;
};

struct KindRoad {
    const char* name;
    int tido;
    Qt::Key button; // Alt + the underlined letter of the main window's button
    QString table;
    QString idColumn;
    QString interfaceName; // chosen when the kind asks for one
    std::vector<Typed> fields;
    std::vector<Typed> escapeFields; // the second document, left with Esc
};

void PrintTo(const KindRoad& k, std::ostream* os) { *os << k.name; }

const std::vector<KindRoad>& kinds() {
    static const std::vector<KindRoad> k{
        {"cheque", 72, Qt::Key_H, "CHEQUES", "CHEQ_ID", "PAPELERIA",
         {{"CUBA_COD", "01"}, {"TERC_NIT", "900456789"}, {"CHEQ_CONCEPTO", "Resmas de papel"},
          {"CHEQ_MONTO", "1250000"}},
         // No beneficiary: the clerk is asked, and says Yes.
         {{"CHEQ_CONCEPTO", "Gastos menores"}, {"CHEQ_MONTO", "35000"}}},
        {"nota debito", 74, Qt::Key_B, "NOTAS_DEBITO", "NDBC_ID", "",
         {{"CUBA_COD", "02"}, {"NDBC_CONCEPTO", "Comisiones del mes"}, {"NDBC_MONTO", "35000"},
          {"NDBC_IVAPORC", "19"}},
         {{"NDBC_CONCEPTO", "Chequera"}, {"NDBC_MONTO", "48000"}}},
        {"nota credito", 75, Qt::Key_N, "NOTAS_CREDITO", "NCBC_ID", "",
         {{"CUBA_COD", "02"}, {"NCBC_CONCEPTO", "Intereses"}, {"NCBC_MONTO", "120000"}},
         {{"NCBC_CONCEPTO", "Rendimientos"}, {"NCBC_MONTO", "7000"}}},
        {"transferencia", 76, Qt::Key_T, "TRASLADOS", "TRAS_ID", "",
         {{"CUBA_COD", "02"}, {"TRAS_CTADEST", "01"}, {"TRAS_CONCEPTO", "Fondeo de la cuenta"},
          {"TRAS_MONTO", "10000000"}, {"TRAS_NOTAMONTO", "15000"}, {"TRAS_IVAPORC2", "19"}},
         {{"CUBA_COD", "02"}, {"TRAS_CTADEST", "01"}, {"TRAS_CONCEPTO", "Segundo fondeo"},
          {"TRAS_MONTO", "2500000"}}},
        {"retiro", 73, Qt::Key_R, "RETIROS", "RETI_ID", "",
         {{"CUBA_COD", "02"}, {"TERC_NIT", "79456123"}, {"RETI_CONCEPTO", "Retiro para caja"},
          {"RETI_MONTO", "800000"}, {"RETI_NOTAMONTO", "5000"}},
         {{"TERC_NIT", "79456123"}, {"RETI_CONCEPTO", "Caja menor"}, {"RETI_MONTO", "90000"}}},
    };
    return k;
}

class KeyboardRoadTest : public ::testing::TestWithParam<KindRoad> {
protected:
    void SetUp() override {
        inst.setSetting("GENERAL", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "SI");
        app = inst.liveContext();
        principal = std::make_unique<Tfprincipal>(*app);
        openModuleWindow(*app, *principal);
    }
    void TearDown() override { closeModuleWindow(principal); }

    static QWidget* focus() { return QApplication::focusWidget(); }
    // Back at `window` once the last modal window has closed. Without a window manager
    // nothing gives the activation back then; a desktop gives it to the main window, and the
    // main window to its active child window.
    bool backAt(QWidget* window) {
        QApplication::setActiveWindow(principal.get());
        return QTest::qWaitForWindowActive(principal.get()) &&
               QTest::qWaitFor([&] { return focus() && window->isAncestorOf(focus()); });
    }
    static QString fieldOf(QWidget* w) {
        auto* control = dynamic_cast<DataControl*>(w);
        return control ? control->fieldName().toUpper() : QString();
    }

    // Tab until the field of the column has the focus, then type into it and leave it with
    // Tab. A lookup box takes the typed text as the start of the row it shows.
    void type(const Typed& t) {
        for (int i = 0; i < 30 && fieldOf(focus()) != t.column; ++i) QTest::keyClick(focus(), Qt::Key_Tab);
        ASSERT_EQ(fieldOf(focus()), t.column) << "sin campo " << t.column.toStdString();
        if (!qobject_cast<QComboBox*>(focus())) {
            QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
        } else {
            // A list box searches what was typed within the keyboard interval: a clerk's
            // earlier keys in it are past.
            QTest::qWait(QApplication::keyboardInputInterval() + 50);
        }
        QTest::keyClicks(focus(), t.text);
        QTest::keyClick(focus(), Qt::Key_Tab);
    }

    int stored(const KindRoad& k) {
        return int(inst.value("select count(*) from " + k.table + " where " + k.idColumn + " > 0").toInt());
    }
    int vouchers(const KindRoad& k) {
        return int(inst.value("select count(*) from comprobante_encabezado e join " + k.table +
                              " d on d." + k.idColumn + " = e.enco_idref where e.enco_tiporef = " +
                              QString::number(k.tido))
                       .toInt());
    }
    EntryWindow* entryWindow() const {
        for (QMdiSubWindow* w : principal->mdiArea()->subWindowList())
            if (auto* e = qobject_cast<EntryWindow*>(w)) return e;
        return nullptr;
    }
    QStringList visibleDialogs() const {
        QStringList out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != principal.get()) out << w->metaObject()->className();
        return out;
    }

    // For people to look at: the document just printed, drawn as its PDF was.
    void shotOfPrint(const KindRoad& k) {
        const QString dir = qEnvironmentVariable("QUORVAN_SHOTS");
        if (dir.isEmpty()) return;
        inst.setSetting("GENERAL", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
        const Value id = inst.value("select max(" + k.idColumn + ") from " + k.table);
        app->dmbnc().setSlot(k.tido, QString::number(id.toInt()));
        Tfimprimedocumento print(*app, k.tido);
        print.output = [&](const PageDocument& doc, const OutputOptions&) {
            const qreal dpi = 100;
            QImage page(int(doc.width.units() * dpi / Decimal::kOne),
                        int(doc.height.units() * dpi / Decimal::kOne), QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter painter(&page);
            paintPage(painter, doc.pages.front(), dpi, dpi);
            painter.end();
            page.save(QDir(dir).filePath(QString("print-%1.png").arg(k.tido)));
        };
        print.imprimir();
        inst.setSetting("GENERAL", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "SI");
    }

    TestInstallation inst;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<Tfprincipal> principal;
    QTemporaryDir out;
};

TEST_P(KeyboardRoadTest, FromTheButtonToThePrintedDocumentAndOutAgainByKeys) {
    const KindRoad& k = GetParam();
    const int before = stored(k);
    const int vouchersBefore = vouchers(k);

    // The main window's button, by its underlined letter.
    QWidget* start = focus() ? focus() : principal.get();
    QTest::keyClick(start, k.button, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entryWindow() != nullptr; }));
    QPointer<EntryWindow> window = entryWindow();
    ASSERT_TRUE(window) << "the button opened no entry window";
    EXPECT_EQ(window->kind().tido, k.tido);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focus() && window->isAncestorOf(focus()); }));

    // Everything accepted: the interface, the review, the print to a PDF file.
    const QString pdf = out.filePath(QString("doc%1.pdf").arg(k.tido));
    {
        ModalHand hand(Road::Accept, pdf, k.interfaceName);
        for (const Typed& t : k.fields) type(t);
        shot(QString("entry-%1").arg(k.tido), window);
        QTest::keyClick(focus(), Qt::Key_F2);
        EXPECT_EQ(hand.failures, QStringList());
        EXPECT_TRUE(hand.shown.contains("Tfimprimedocumento")) << hand.shown.join(",").toStdString();
        EXPECT_TRUE(hand.shown.contains("TdtSetupForm"));
        EXPECT_FALSE(hand.shown.contains("QMessageBox")) << hand.messages.join(" | ").toStdString();
    }
    ASSERT_TRUE(window);
    EXPECT_EQ(stored(k), before + 1);
    EXPECT_EQ(vouchers(k), vouchersBefore + 1);
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    // The PDF's own text holds the document's amount as the screen shows it.
    const auto amount = std::find_if(k.fields.begin(), k.fields.end(), [](const Typed& t) {
        return t.column.endsWith("_MONTO");
    });
    ASSERT_NE(amount, k.fields.end());
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    const QString shown = Decimal::parse(amount->text)->formatted();
    EXPECT_TRUE(printed.contains(shown)) << shown.toStdString() << " not in:\n"
                                         << printed.toStdString();
    EXPECT_EQ(visibleDialogs(), QStringList());
    shotOfPrint(k);

    // The next document, left with Esc at each modal window: a cancelled interface choice
    // saves nothing; the review and the print prompt left with Esc still leave the
    // document stored and posted, and nothing printed.
    const QString none = out.filePath("nada.pdf");
    {
        ModalHand hand(Road::Escape, none, k.interfaceName);
        hand.yes << texts::kNoBeneficiary;
        ASSERT_TRUE(backAt(window));
        for (const Typed& t : k.escapeFields) type(t);
        QTest::keyClick(focus(), Qt::Key_F2);
        if (hand.shown.contains("Tfpreginterfaz")) {
            EXPECT_EQ(stored(k), before + 1); // the choice was cancelled
            ASSERT_TRUE(backAt(window));
            QTest::keyClick(focus(), Qt::Key_F2);
        }
        EXPECT_EQ(hand.failures, QStringList());
        EXPECT_TRUE(hand.shown.contains("Tfimprimedocumento")) << hand.shown.join(",").toStdString();
        // The cheque without a beneficiary asks at each F2, before the interface is chosen.
        if (k.tido == 72) EXPECT_EQ(hand.messages, QStringList(2, texts::kNoBeneficiary));
        else EXPECT_EQ(hand.messages, QStringList());
    }
    ASSERT_TRUE(window);
    EXPECT_EQ(stored(k), before + 2);
    EXPECT_EQ(vouchers(k), vouchersBefore + 2);
    EXPECT_FALSE(QFileInfo::exists(none));

    // Esc out of the entry window: nothing is left open.
    ASSERT_TRUE(backAt(window));
    QTest::keyClick(focus(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    EXPECT_EQ(principal->mdiArea()->subWindowList().size(), 0);
    EXPECT_EQ(visibleDialogs(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, KeyboardRoadTest, ::testing::ValuesIn(kinds()),
                         [](const auto& info) {
                             QString n = info.param.name;
                             return n.replace(' ', '_').toStdString();
                         });

class ReturnRoadTest : public KeyboardRoadTest {};

// A returned cheque from its button to its print: the cheque of the customer with two
// branches shows "Sucursal:" with its receipt's "02"; the voucher balances, the print
// carries the company's logo, and the deposited-cheques window no longer lists the cheque.
TEST_F(ReturnRoadTest, TheTwoBranchCustomersChequeFromItsButtonToItsPrint) {
    // The company's logo, as the administrator stores it.
    QImage logo(120, 48, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    inst.execGeneral("update compania set comp_logo = ?", {png});

    QWidget* start = focus() ? focus() : principal.get();
    QTest::keyClick(start, Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entryWindow() != nullptr; }));
    QPointer<EntryWindow> window = entryWindow();
    auto* w = qobject_cast<Tfdevoluciondecheque*>(window.data());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focus() && window->isAncestorOf(focus()); }));

    const QString pdf = out.filePath("doc77.pdf");
    {
        ModalHand hand(Road::Accept, pdf, "");
        for (const Typed& t : std::vector<Typed>{{"CUBA_COD", "01"},
                                                 {"DVCH_BANCO", "07"},
                                                 {"DVCH_CUENTA", "20033310"},
                                                 {"DVCH_NROCH", "098812"}})
            type(t);
        EXPECT_TRUE(w->branchLookup()->isVisible());
        EXPECT_TRUE(w->branchLookup()->currentText().startsWith("02"))
            << w->branchLookup()->currentText().toStdString();
        EXPECT_EQ(w->document().value("TERC_NIT").toString(), "900777111");
        shot("entry-77", window);
        QTest::keyClick(focus(), Qt::Key_F2);
        EXPECT_EQ(hand.failures, QStringList());
        EXPECT_TRUE(hand.shown.contains("Tfcontabiliza")) << hand.shown.join(",").toStdString();
        EXPECT_TRUE(hand.shown.contains("Tfimprimedocumento"));
        EXPECT_FALSE(hand.shown.contains("QMessageBox")) << hand.messages.join(" | ").toStdString();
    }
    const int id = int(inst.value("select max(dvch_id) from devolucion_cheques").toInt());
    ASSERT_GT(id, 0);
    EXPECT_EQ(inst.value("select code_devuelto from consigna_detalle where code_numero = "
                         "'098812'")
                  .toString(),
              "S");
    const auto sum = [&](const char* column) {
        return inst
            .value(QString("select sum(d.%1) from comprobante_detalle d join "
                           "comprobante_encabezado e on e.enco_consec = d.enco_consec where "
                           "e.enco_tiporef = 77 and e.enco_idref = ?")
                       .arg(column),
                   {id})
            .toDecimal();
    };
    EXPECT_EQ(sum("code_debito").toString(2), "520000.00");
    EXPECT_EQ(sum("code_credito").toString(2), "520000.00");
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // The print, drawn again, carries the logo.
    inst.setSetting("GENERAL", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
    app->dmbnc().setSlot(77, QString::number(id));
    int bitmaps = 0;
    {
        Tfimprimedocumento print(*app, 77);
        print.output = [&](const PageDocument& doc, const OutputOptions&) {
            for (const DrawOp& op : doc.pages.front())
                if (op.kind == DrawOp::Kind::Bitmap && !op.image.isNull()) ++bitmaps;
        };
        print.imprimir();
    }
    EXPECT_EQ(bitmaps, 1);
    shotOfPrint({"devolucion", 77, Qt::Key_V, "DEVOLUCION_CHEQUES", "DVCH_ID", "", {}, {}});

    // The deposited cheques of the account, from the button beside the cheque, back in the
    // main window after the prints drawn here.
    ASSERT_TRUE(backAt(window));
    QTest::mouseClick(w->depositedChequesButton(), Qt::LeftButton);
    Tfchequeconsigna* cheques = nullptr;
    for (QMdiSubWindow* sub : principal->mdiArea()->subWindowList())
        if (auto* found = qobject_cast<Tfchequeconsigna*>(sub)) cheques = found;
    ASSERT_NE(cheques, nullptr);
    shot("deposited-cheques-77", cheques);
    QStringList listed;
    for (int row = 0; row < cheques->cheques().recordCount(); ++row)
        listed << cheques->cheques()
                      .valueAt(row, cheques->cheques().fieldIndex("CODE_NUMERO"))
                      .toString();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"000017", "000233"}));
    // The list has the focus; Esc leaves it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focus() == cheques->grid(); }));
    QPointer<Tfchequeconsigna> gone = cheques;
    QTest::keyClick(focus(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }));

    // Esc out of the return window asks first.
    {
        ModalHand hand(Road::Accept, QString(), "");
        hand.yes << texts::kCancelUnsaved;
        principal->mdiArea()->setActiveSubWindow(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return focus() && window->isAncestorOf(focus()); }));
        QTest::keyClick(focus(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
        EXPECT_EQ(hand.messages, QStringList{texts::kCancelUnsaved});
    }
    EXPECT_EQ(visibleDialogs(), QStringList());
}

} // namespace
