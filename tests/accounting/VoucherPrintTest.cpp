/*
 * Draws a twelve-line voucher with Tfimprcomproba::dibuje onto a PageCanvas, once in letter size
 * and once in half size, and checks the resulting page document. doceLineas builds the rows. read
 * and put load and store the golden listing. The test compares the whole described listing with
 * the golden file, then counts particular lines: one heading per page, the twelve line concepts,
 * the retention base, the two totals and four rectangles.
 */
#include "accounting/Tfimprcomproba.h"
#include "platform/Decimal.h"
#include "platform/PageCanvas.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// A file that cannot be opened yields an empty array, so a missing golden file makes the
// comparison below fail instead of aborting the run.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper only returns from put. The test is marked failed and carries on
// to the comparison.
void put(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// A voucher of twelve lines as impr_comprobante gives it: six debits on expense accounts
// with centres, a retention, five credits on the bank and the supplier.
std::vector<Tfimprcomproba::Fila> doceLineas() {
    // Each row is sized to hold column indexes 0 through TipoDocAp, and every index assigned below
    // must fall in that range.
    std::vector<Tfimprcomproba::Fila> filas;
    for (int i = 1; i <= 12; ++i) {
        Tfimprcomproba::Fila f(Tfimprcomproba::TipoDocAp + 1);
        f[Tfimprcomproba::Tipo] = QString("CC");
        f[Tfimprcomproba::Pref] = QString("01");
        f[Tfimprcomproba::Numero] = QString("000042");
        f[Tfimprcomproba::Fecha] = QString("20261120");
        f[Tfimprcomproba::Concepto] = QString("COMPRA DE PAPELERIA FACTURA 889");
        f[Tfimprcomproba::Refer] = QString("FAC889");
        f[Tfimprcomproba::NomTipo] = QString("COMPROBANTE DE CONTABILIDAD");
        f[Tfimprcomproba::Item] = i;
        // Rows 1 to 6 debit 10000.00 each, 60000.00 in all. Row 7 credits the 1500.00 retention,
        // and rows 8 to 12 credit 11700.00 each, 58500.00 in all. Credits thus also total 60000.00
        // and the voucher balances.
        const bool debito = i <= 6;
        f[Tfimprcomproba::Cuenta] = debito ? QString("5195%1").arg(i, 2, 10, QChar('0'))
                                           : (i == 7 ? QString("236540") : QString("11100501"));
        f[Tfimprcomproba::NomCuenta] = debito ? QString("GASTOS DIVERSOS %1").arg(i)
                                              : (i == 7 ? QString("RETENCION COMPRAS 2.5%")
                                                        : QString("BANCO DE BOGOTA CTA CTE"));
        f[Tfimprcomproba::Nit] = QString("900456789");
        f[Tfimprcomproba::NomTercero] = QString("PAPELERIA EL CONDOR LTDA");
        // Credit rows leave project and centre as an empty Value rather than an empty string.
        f[Tfimprcomproba::Proyecto] = debito ? Value(QString("01")) : Value();
        f[Tfimprcomproba::Centro] = debito ? Value(QString("02")) : Value();
        f[Tfimprcomproba::ItConcepto] = QString("LINEA %1 DE LA FACTURA 889").arg(i);
        f[Tfimprcomproba::Debito] = debito ? *Decimal::parse("10000.00") : Decimal();
        f[Tfimprcomproba::Credito] =
            debito ? Decimal()
                   : (i == 7 ? *Decimal::parse("1500.00") : *Decimal::parse("11700.00"));
        // Only the retention row carries a base and a rate: 2.5% of 60000.00 is the 1500.00
        // credited on that row.
        if (i == 7) {
            f[Tfimprcomproba::Base] = *Decimal::parse("60000.00");
            f[Tfimprcomproba::Porc] = *Decimal::parse("2.5");
        }
        filas.push_back(f);
    }
    return filas;
}

TEST(VoucherPrint, TwelveLinesDrawAsTheirGoldenListsInBothSizes) {
    // Letter size fits on one page 11.0000 high. Half size is 5.5000 high and needs two pages for
    // the same twelve rows.
    const struct Case {
        bool carta;
        const char* golden;
        int pages;
        const char* height;
    } cases[] = {{true, "comprobante_carta.txt", 1, "11.0000"},
                 {false, "comprobante_media.txt", 2, "5.5000"}};
    for (const Case& c : cases) {
        PageCanvas canvas;
        Tfimprcomproba::dibuje(canvas, doceLineas(), "Compañía Demo", "AUXILIAR", c.carta);
        const PageDocument& doc = canvas.document();
        EXPECT_EQ(doc.height.toString(4), c.height);
        EXPECT_EQ(doc.pages.size(), c.pages) << c.golden;
        const QStringList lines = doc.describe();
        const QString golden = QStringLiteral(QUORVAN_GOLDEN_DIR) + "/" + c.golden;
        // With the variable set, the golden file is rewritten from the current output before the
        // comparison, so that run always matches and only serves to regenerate the file.
        if (qEnvironmentVariableIsSet("QUORVAN_WRITE_GOLDEN"))
            put(golden, lines.join('\n').toUtf8() + '\n');
        // The trailing newline matches the one put appends when writing the golden file.
        EXPECT_EQ(lines.join('\n') + '\n', QString::fromUtf8(read(golden))) << c.golden;
        // The heading on every page, the twelve lines, the totals and four signature boxes
        // once.
        EXPECT_EQ(lines.filter("\"Compañía Demo\" bold").size(), c.pages);
        EXPECT_EQ(lines.filter("\"Usuario: AUXILIAR\"").size(), c.pages);
        EXPECT_EQ(lines.filter("\"CC 01 000042\" bold").size(), c.pages);
        EXPECT_EQ(lines.filter("\"LINEA ").size(), 12);
        // The plain "60,000.00" is the retention base of row 7.
        EXPECT_EQ(lines.filter(QRegularExpression("\"60,000.00\"$")).size(), 1);
        // No drawn text is empty or ".00", so zero debits and credits must be left out of the
        // drawing altogether.
        EXPECT_EQ(lines.filter(QRegularExpression("\"(\\.00)?\"$")).size(), 0);
        // The two bold "60,000.00" texts are the debit and credit totals worked out in doceLineas.
        EXPECT_EQ(lines.filter(QRegularExpression("\"60,000.00\" bold$")).size(), 2);
        EXPECT_EQ(lines.filter(QRegularExpression("^rect ")).size(), 4);
        EXPECT_EQ(doc.title, "Imprimiendo documento");
    }
}

} // namespace
