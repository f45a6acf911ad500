#pragma once

#include "platform/Decimal.h"
#include "platform/PageCanvas.h"
#include "platform/Value.h"

#include <QImage>
#include <QLocale>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace qv {

namespace fb {
class Transaction;
}

// A print format: the layout of one document kind and prefix, read from FORMATOS with its
// data items (FORMATO_DATOS) and fixed elements (FORMATO_LINEAS). Positions are layout
// units: X in 1/1500 of the paper width, Y in 1/2000 of its height.
struct PrintFormat {
    struct Item {
        QString dato;              // the key of the value printed
        QString imprime;           // "S": printed
        int posx = 0;
        int posy = 0;              // baseline; of row 0 for a repeated item
        std::optional<int> ini;    // first character of a text, 1-based
        std::optional<int> longitud; // characters of a text; empty or 0: all
        QString formato;           // decimals of a number; 2 when not an integer
        QString repite;            // "S": one per row
        QString font;
        std::optional<int> fsize;
        QString liquida;           // "S": totals item of a sectioned print
        QString posyvar;           // "S": moves down with the rows of a sectioned print
        int item = 0;
    };
    struct Element {
        int item = 0;
        QString tipo;              // "T" text, "L" line, "C" box, "G" graphic
        int posx = 0;
        int posy = 0;
        int x = 0;                 // extent of a line or box
        int y = 0;
        QString cadena;
        QString font;
        std::optional<int> fsize;
        QString liquida;
        QImage imagen;
    };

    int tido = 0;
    QString prefijo;
    QString impresora;
    std::optional<int> nroItems;
    QString paginas;
    int entrelinea = 0;
    QString font;
    std::optional<int> fsize;
    std::optional<Decimal> papelAncho;
    std::optional<Decimal> papelAlto;
    std::vector<Item> items;       // in item order
    std::vector<Element> elements; // in element order

    // The format of a kind and prefix; nothing when there is none.
    static std::optional<PrintFormat> load(fb::Transaction& tra, int tido, const QString& prefijo);
};

// How a value is printed: a text cut by the item's start and length, a number right-aligned
// with the item's decimals, or an amount in the workstation's currency format.
struct PrintValue {
    enum class As { Text, Number, Currency };
    Value value;
    As as = As::Text;
};

// Values of one record by item key; nothing for a key the record does not know.
using ValueLookup = std::function<std::optional<PrintValue>(const QString& key)>;

// Draws a document on a page canvas from its format, by the rules every print window
// shares. A page holds the rows numbered 1 to FORM_NROITEMS − 1; rows that do not fit go
// on new pages when FORM_PAGINAS is "S" and are left out otherwise; with FORM_NROITEMS
// of 1 or less no row is printed at all.
class FormatPrinter {
public:
    // The factors are taken from the canvas now: the paper must already be chosen.
    FormatPrinter(PageCanvas& canvas, const PrintFormat& format, QLocale locale = QLocale());

    // The annulled mark, drawn at (1 in, 1 in) on each page (each normal pass of a
    // sectioned print); a null image draws nothing.
    void setAnnulledMark(const QImage& mark, const QString& source);

    // Cheques, withdrawals, notes and returned cheques: header, then the posting rows; a
    // new page repeats the whole header.
    void printSimple(const ValueLookup& header, const std::vector<ValueLookup>& posting);
    // Deposits: header (normal pass), detail rows, posting rows, header (totals pass).
    void printSectioned(const ValueLookup& header, const std::vector<ValueLookup>& detail,
                        const std::vector<ValueLookup>& posting);
    // Transfers: the header of a sectioned print in its normal pass, then the posting rows.
    void printTransfer(const ValueLookup& header, const std::vector<ValueLookup>& posting);
    // The company logo at each printed "LOGO COMPANIA" item, once (returned cheques).
    void printLogo(const QImage& logo);

    // The text of a number: four-decimal amount with `decimals` decimals (half to even),
    // thousands separated by "," and decimals by ".", as every amount shows on screen
    // ("#,###.00"), so that the screen and the paper of one document read alike.
    static QString numberText(Decimal amount, int decimals);
    // An amount of money in the workstation's currency format: the locale's currency
    // symbol where the locale puts it, around the amount written as numberText does.
    static QString currencyText(Decimal amount, const QLocale& locale);
    // The part of a text an item prints: `longitud` characters from `ini` (1-based; empty or
    // below 1 counts as 1) when `longitud` is neither empty nor 0, else the whole text.
    static QString cut(const QString& text, std::optional<int> ini, std::optional<int> longitud);
    // Decimals of a number item: DAFO_FORMATO as an integer, 2 when it is not one.
    static int decimals(const QString& formato);

private:
    enum class Pass { Normal, Totals };
    Decimal x(int units) const;
    Decimal y(int units) const;
    Decimal rowOffset(int row) const;
    bool rowsFit() const;
    void setItemFont(const PrintFormat::Item& item);
    void print(const PrintFormat::Item& item, const PrintValue& value, Decimal at, Decimal base);
    void drawShapes(bool (*take)(const PrintFormat::Element&, Pass), Pass pass, Decimal down);
    void drawTexts(bool (*take)(const PrintFormat::Element&, Pass), Pass pass, Decimal down);
    void simpleHeader(const ValueLookup& header);
    void sectionedHeader(const ValueLookup& header, Pass pass);
    // Prints the rows with `row`; `pageBreak` draws the header of a new page.
    void rows(const std::vector<ValueLookup>& records, bool (*take)(const PrintFormat::Item&),
              const std::function<void()>& pageBreak, int& counter, int first);

    PageCanvas& canvas_;
    const PrintFormat& format_;
    QLocale locale_;
    Decimal xf_;
    Decimal yf_;
    QImage mark_;
    QString markSource_;
    int r_ = 0; // row counter of the detail rows of a sectioned print
};

} // namespace qv
