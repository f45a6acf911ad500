#pragma once

#include "platform/Decimal.h"
#include "platform/PageCanvas.h"
#include "platform/Value.h"

#include <QImage>
#include <QLocale>
#include <QString>
#include <QStringList>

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
    // An amount in words: when it does not fit its line it goes on onto the format's
    // second words line.
    bool words = false;
};

// Values of one record by item key; nothing for a key the record does not know.
using ValueLookup = std::function<std::optional<PrintValue>(const QString& key)>;

// Draws a document on a page canvas from its format, by the rules every print window
// shares. A value wider than its room on the stationery (a text up to the end of the line
// it is written on or of its box; a number from the left side of its box, or the end of a
// fixed text before it in the box) is drawn in a smaller font, down to 6 points; amounts
// in words then go on onto the format's second words line (the next line of the format
// below theirs); what still does not fit is drawn at 6 points and named in overflows(). A page holds the rows numbered 1 to FORM_NROITEMS − 1; rows that do not fit go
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
    static constexpr int kSmallestFont = 6;

    // The keys of the items that did not fit their room, in the order drawn, once each.
    const QStringList& overflows() const { return overflows_; }

private:
    enum class Pass { Normal, Totals };
    Decimal x(int units) const;
    Decimal y(int units) const;
    Decimal rowOffset(int row) const;
    bool rowsFit() const;
    QString itemFont(const PrintFormat::Item& item) const;
    int itemSize(const PrintFormat::Item& item) const;
    // The format's horizontal line under an item's baseline, the box the item sits in, and
    // the next horizontal line below a line that starts where the item starts or before.
    const PrintFormat::Element* lineUnder(const PrintFormat::Item& item) const;
    const PrintFormat::Element* boxAround(const PrintFormat::Item& item) const;
    const PrintFormat::Element* nextLine(const PrintFormat::Element& line, int x) const;
    // The room of an item's value in inches; nothing when the format draws no bound.
    std::optional<Decimal> room(const PrintFormat::Item& item, bool number) const;
    // Draws a text in the largest size from the item's down to the smallest that fits.
    void fitted(const PrintFormat::Item& item, const QString& text, Decimal at, Decimal base,
                PageCanvas::Align align, std::optional<Decimal> room, bool words);
    void overflow(const PrintFormat::Item& item);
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
    QStringList overflows_;
};

} // namespace qv
