// Every field that takes a ledger account or a centre, driven with the keys: "?" + text
// opens its lookup on the text and the choice lands in the field; a double click opens it
// on the field's text; a lookup closed without a choice leaves the text, which is never
// stored.
#include "masters/MastersTestSupport.h"

#include "masters/TFConsecut.h"
#include "masters/Tfcentros.h"
#include "masters/Tfcrearcuentas.h"
#include "masters/Tfcuentas.h"
#include "masters/Tfnvotercero.h"
#include "platform/DataGrid.h"
#include "platform/DataWidgets.h"
#include "support/ScriptedAnswerer.h"

#include <QPushButton>

using namespace qv;
using namespace qv::test;

namespace {

// Where a field is typed: a one-line control, or a column of a grid on its current row.
struct Campo {
    DataSet* rows = nullptr;
    QString field;
    QWidget* edit = nullptr;
    DataGrid* grid = nullptr;
};

class LookupWiringTest : public MastersTest {
  protected:
    int columnOf(DataGrid* grid, const QString& field) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->gridColumn(c).field == field) return c;
        ADD_FAILURE() << "no column " << field.toStdString();
        return 0;
    }
    void typeInto(const Campo& f, const QString& text) {
        if (f.edit) {
            static_cast<QLineEdit*>(f.edit)->clear();
            type(f.edit, text);
            return;
        }
        QApplication::setActiveWindow(f.grid->window());
        f.grid->setFocus();
        f.grid->setCurrentIndex(
            f.grid->model()->index(f.grid->currentIndex().row(), columnOf(f.grid, f.field)));
        QTest::keyClicks(f.grid, text.left(1));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, f.grid);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void doubleClick(const Campo& f) {
        QApplication::setActiveWindow(f.edit ? f.edit->window() : f.grid->window());
        if (f.edit) {
            QTest::mouseDClick(f.edit, Qt::LeftButton);
            return;
        }
        const QModelIndex at =
            f.grid->model()->index(f.grid->currentIndex().row(), columnOf(f.grid, f.field));
        // As a mouse does: a press and release, then the second press as a double click.
        const QPoint point = f.grid->visualRect(at).center();
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {}, point);
        // The cell editor the double click opened is left without a change.
        QWidget* editor = QApplication::focusWidget();
        if (editor && f.grid->viewport()->isAncestorOf(editor))
            QTest::keyClick(editor, Qt::Key_Escape);
    }
    QString value(const Campo& f) { return f.rows->value(f.field).toString(); }

    // The chart of accounts: where it opened and in which mode, then `keys` in its grid.
    void inChart(QString* at, std::vector<Qt::Key> keys) {
        ctx.modal->actions.push_back([at, keys](QDialog& d) {
            QTimer::singleShot(0, &d, [&d, at, keys] {
                QApplication::setActiveWindow(&d);
                auto* s = dynamic_cast<SeleccionCuentas*>(&d);
                ListaCuentas* w = s ? s->lista() : nullptr;
                if (!w) {
                    ADD_FAILURE() << "another window: " << d.metaObject()->className();
                    return d.reject();
                }
                EXPECT_TRUE(w->seleccion());
                EXPECT_TRUE(w->eliminarButton()->isHidden());
                *at = w->cuentas().value("CUEN_COD").toString();
                for (Qt::Key k : keys)
                    press(w->grid(), k);
            });
            return d.exec();
        });
    }
};

TEST_F(LookupWiringTest, EveryAccountFieldOpensTheChartAndTakesItsChoice) {
    setOption(0, true);
    trigger({"&Cuentas", "&Nueva cuenta"});
    auto* cuentaBanco = active<Tfcrearcuentas>();
    ASSERT_NE(cuentaBanco, nullptr);
    setOption(82, true);
    trigger({"&Mantenimiento", "&Formas de pago"});
    auto* formas = active<Tfformaspago>();
    ASSERT_NE(formas, nullptr);
    Tfnvotercero tercero(app(), principal.get());
    tercero.show();

    const struct {
        const char* window;
        Campo campo;
    } fields[] = {
        {"bank account", {&cuentaBanco->cuentas(), "CUBA_CTACONTA", cuentaBanco->cuentaContable()}},
        {"bank account", {&cuentaBanco->cuentas(), "CUBA_CTAGMF", cuentaBanco->cuentaGmf()}},
        {"bank account", {&cuentaBanco->cuentas(), "CUBA_CTAIVA", cuentaBanco->cuentaIva()}},
        {"third party",
         {&tercero.terceros(), "TERC_CTACLIENTE", tercero.cuenta("TERC_CTACLIENTE")}},
        {"third party", {&tercero.terceros(), "TERC_CTARTFTE", tercero.cuenta("TERC_CTARTFTE")}},
        {"third party", {&tercero.terceros(), "TERC_CTAVENTA", tercero.cuenta("TERC_CTAVENTA")}},
        {"third party", {&tercero.terceros(), "TERC_CTARTIVA", tercero.cuenta("TERC_CTARTIVA")}},
        {"third party", {&tercero.terceros(), "TERC_CTARTICA", tercero.cuenta("TERC_CTARTICA")}},
        {"payment method", {&formas->formas(), "FOPA_CTACONTA", nullptr, formas->grid()}},
    };
    for (const auto& [window, f] : fields) {
        SCOPED_TRACE(std::string(window) + " " + f.field.toStdString());
        ctx.answers->clear();
        // "?1105": the chart opens on 1105; the account two rows down is chosen.
        QString at;
        inChart(&at, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        typeInto(f, "?1105");
        EXPECT_EQ(at, "1105");
        EXPECT_EQ(value(f), "11050501");
        // A double click opens it on the field's text; Esc leaves the field.
        inChart(&at, {Qt::Key_Escape});
        doubleClick(f);
        EXPECT_EQ(at, "11050501");
        EXPECT_EQ(value(f), "11050501");
        // Closed without a choice: the text stays, and the row cannot be stored with it.
        inChart(&at, {Qt::Key_Escape});
        typeInto(f, "?BAN");
        EXPECT_EQ(value(f), "?BAN");
        EXPECT_TRUE(ctx.modal->actions.empty());
        EXPECT_FALSE(f.rows->post());
        EXPECT_FALSE(ctx.answers->texts().isEmpty());
        f.rows->setValue(f.field, Value(QString("11050501")));
    }
}

TEST_F(LookupWiringTest, APrefixTakesItsCentreFromTheCentresWindowAndAWrongPairIsEmptied) {
    setOption(81, true);
    trigger({"&Mantenimiento", "&Numeración"});
    auto* w = active<TFConsecut>();
    ASSERT_NE(w, nullptr);
    DataSet& p = w->prefijos();
    ASSERT_FALSE(p.isEmpty());
    const Campo centro{&p, "PRBA_CENTRO", nullptr, w->grid()};
    const auto chooseCentre = [this](const char* project, const char* centre) {
        ctx.modal->actions.push_back(inModal([project, centre](QDialog& d) {
            auto* c = dynamic_cast<Tfcentros*>(&d);
            if (!c) {
                ADD_FAILURE() << "another window: " << d.metaObject()->className();
                return d.reject();
            }
            if (!c->proyectos().locate("PROY_COD", {QString(project)}) ||
                !c->centros().locate("CENT_COD", {QString(centre)}))
                return c->reject();
            press(c->centrosGrid(), Qt::Key_Return);
        }));
    };
    chooseCentre("02", "01");
    typeInto(centro, "?");
    EXPECT_EQ(p.value("PRBA_PROY").toString(), "02");
    EXPECT_EQ(p.value("PRBA_CENTRO").toString(), "01");
    chooseCentre("03", "01");
    doubleClick(centro);
    EXPECT_EQ(p.value("PRBA_PROY").toString(), "03");
    EXPECT_EQ(p.value("PRBA_CENTRO").toString(), "01");
    // A pair that names no centre is emptied with the check's message.
    ctx.answers->clear();
    typeInto(centro, "09");
    EXPECT_TRUE(p.value("PRBA_PROY").isNull());
    EXPECT_TRUE(p.value("PRBA_CENTRO").isNull());
    EXPECT_EQ(ctx.answers->texts(), QStringList{"Proyecto-Centro no encontrado."});
    // Closed without a choice: "?" stays and the prefix is not stored with it.
    ctx.modal->actions.push_back(inModal([](QDialog& d) { d.reject(); }));
    typeInto(centro, "?");
    EXPECT_EQ(p.value("PRBA_CENTRO").toString(), "?");
    EXPECT_FALSE(p.post());
}

} // namespace
