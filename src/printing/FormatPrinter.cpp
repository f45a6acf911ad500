/*
 * Loads the print format of a document kind and prefix (header settings, data items and fixed
 * elements) and draws documents with it on a PageCanvas. Positions are layout units scaled by the
 * canvas's x and y factors. Each header draws fixed lines, boxes, pictures and texts, then each
 * printed item's value, fetched by item name through a ValueLookup. Repeated items print once per
 * record, offset by the line spacing, with a new page when the rows run out. Values too wide for
 * the room set by a line or box are shrunk, split onto a second line, or recorded in overflows_.
 */
#include "printing/FormatPrinter.h"

#include "platform/Firebird.h"

namespace qv {

namespace {

// A null value stays unset, so a missing count or size falls back to the header or canvas.
std::optional<int> optionalInt(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return static_cast<int>(v.toInt());
}

std::optional<Decimal> optionalDecimal(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.toDecimal();
}

// For positions and numbers where null means 0.
int intOr0(const Value& v) { return v.isNull() ? 0 : static_cast<int>(v.toInt()); }

// Value meaning yes in every S/N flag column.
const QString kYes = QStringLiteral("S");

} // namespace

// Returns nullopt when no header row exists for the kind and prefix; a format with no items or
// elements still loads.
std::optional<PrintFormat> PrintFormat::load(fb::Transaction& tra, int tido, const QString& prefijo) {
    const auto head = fb::selectAll(
        tra,
        "select form_impre, form_nroitems, form_paginas, form_entrelinea, form_font, form_fsize, "
        "form_papelan, form_papelal from formatos where tido_cod = ? and pref_pre = ?",
        {tido, prefijo});
    if (head.empty()) return std::nullopt;
    const auto& h = head.front();
    PrintFormat f;
    f.tido = tido;
    f.prefijo = prefijo;
    f.impresora = h[0].toString();
    f.nroItems = optionalInt(h[1]);
    f.paginas = h[2].toString();
    f.entrelinea = intOr0(h[3]);
    f.font = h[4].toString();
    f.fsize = optionalInt(h[5]);
    f.papelAncho = optionalDecimal(h[6]);
    f.papelAlto = optionalDecimal(h[7]);

    // Items in item-number order, then by data name within the same number.
    for (const auto& r : fb::selectAll(
             tra,
             "select dafo_dato, dafo_imprime, dafo_posx, dafo_posy, dafo_ini, dafo_long, "
             "dafo_formato, dafo_repite, dafo_font, dafo_fsize, dafo_liquida, dafo_posyvar, "
             "dafo_item from formato_datos where tido_cod = ? and pref_pre = ? "
             "order by dafo_item, dafo_dato",
             {tido, prefijo})) {
        Item i;
        i.dato = r[0].toString();
        i.imprime = r[1].toString();
        i.posx = intOr0(r[2]);
        i.posy = intOr0(r[3]);
        i.ini = optionalInt(r[4]);
        i.longitud = optionalInt(r[5]);
        i.formato = r[6].toString();
        i.repite = r[7].toString();
        i.font = r[8].toString();
        i.fsize = optionalInt(r[9]);
        i.liquida = r[10].toString();
        i.posyvar = r[11].toString();
        i.item = intOr0(r[12]);
        f.items.push_back(std::move(i));
    }
    // Elements in item-number order; lineUnder and boxAround return the first match in this order.
    for (const auto& r : fb::selectAll(
             tra,
             "select foli_item, foli_tipo, foli_posx, foli_posy, foli_x, foli_y, foli_cadena, "
             "foli_font, foli_fsize, foli_liquida, foli_imagen from formato_lineas "
             "where tido_cod = ? and pref_pre = ? order by foli_item",
             {tido, prefijo})) {
        Element e;
        e.item = intOr0(r[0]);
        e.tipo = r[1].toString();
        e.posx = intOr0(r[2]);
        e.posy = intOr0(r[3]);
        e.x = intOr0(r[4]);
        e.y = intOr0(r[5]);
        e.cadena = r[6].toString();
        e.font = r[7].toString();
        e.fsize = optionalInt(r[8]);
        e.liquida = r[9].toString();
        // A null image column leaves the element's image null; bytes that fail to decode also give
        // a null image.
        if (!r[10].isNull()) e.imagen = QImage::fromData(r[10].toBytes());
        f.elements.push_back(std::move(e));
    }
    return f;
}

// The canvas's scale factors are read once here and used for every position.
FormatPrinter::FormatPrinter(PageCanvas& canvas, const PrintFormat& format, QLocale locale)
    : canvas_(canvas), format_(format), locale_(std::move(locale)), xf_(canvas.xFactor()),
      yf_(canvas.yFactor()) {}

// A non-null mark is drawn at the top left with each normal header, labelled with source on the
// canvas.
void FormatPrinter::setAnnulledMark(const QImage& mark, const QString& source) {
    mark_ = mark;
    markSource_ = source;
}

// ---- values --------------------------------------------------------------------------------

QString FormatPrinter::numberText(Decimal amount, int decimals) {
    // Decimals beyond the Decimal's scale are padded with zeros, not computed.
    const int kept = std::min(decimals, Decimal::kScale);
    QString plain = amount.toString(kept);
    // The sign is removed before grouping so that no comma follows it; whole "1234567" gets commas
    // at 4 and then 1, giving "1,234,567", and -1234567.50 comes back as "-1,234,567.50".
    const bool negative = plain.startsWith('-');
    if (negative) plain.remove(0, 1);
    const qsizetype point = plain.indexOf('.');
    QString whole = point < 0 ? plain : plain.left(point);
    QString fraction = point < 0 ? QString() : plain.mid(point + 1);
    fraction += QString(decimals - kept, QLatin1Char('0'));
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, QLatin1Char(','));
    QString out = negative ? QLatin1Char('-') + whole : whole;
    // With 0 decimals no point is written.
    if (decimals > 0) out += QLatin1Char('.') + fraction;
    return out;
}

QString FormatPrinter::currencyText(Decimal amount, const QLocale& locale) {
    // The locale's pattern for one unit ("$1", "1 €", "-$1"), with the amount in its place.
    const QString pattern = locale.toCurrencyString(qlonglong(amount.isNegative() ? -1 : 1));
    // The digits come from the absolute value with 2 decimals; the pattern already carries any
    // minus sign, and every "1" in it is replaced, so "-$1" becomes "-$1,234.50".
    const QString digits = numberText(amount.isNegative() ? -amount : amount, 2);
    QString out = pattern;
    return out.replace(QLatin1Char('1'), digits);
}

QString FormatPrinter::cut(const QString& text, std::optional<int> ini, std::optional<int> longitud) {
    // A missing or zero length keeps the whole text; a missing or below-1 start counts from 1.
    if (!longitud || *longitud == 0) return text;
    const int start = (!ini || *ini < 1) ? 1 : *ini;
    // A start past the end or a negative length gives an empty text, which print skips; "ABCDEFG"
    // with ini 3 and length 2 gives "CD".
    if (start > text.size() || *longitud < 0) return {};
    return text.mid(start - 1, *longitud);
}

int FormatPrinter::decimals(const QString& formato) {
    bool ok = false;
    const int d = formato.trimmed().toInt(&ok);
    // A blank, non-numeric or negative format means 2 decimals; " 4" means 4.
    return ok && d >= 0 ? d : 2;
}

// ---- drawing -------------------------------------------------------------------------------

Decimal FormatPrinter::x(int units) const { return Decimal::fromInt(units) * xf_; }

Decimal FormatPrinter::y(int units) const { return Decimal::fromInt(units) * yf_; }

Decimal FormatPrinter::rowOffset(int row) const {
    // The product is taken in 64 bits before scaling; row 3 with line spacing 150 moves down 450
    // units.
    return Decimal::fromInt(int64_t(format_.entrelinea) * row) * yf_;
}

// rows() fills from row 1 while the counter is below nroItems, so nroItems 5 gives rows 1 to 4 per
// page and 1 would give none.
bool FormatPrinter::rowsFit() const { return format_.nroItems && *format_.nroItems > 1; }

// The item's font, then the header's, then the canvas default; itemSize follows the same order.
QString FormatPrinter::itemFont(const PrintFormat::Item& item) const {
    return !item.font.isEmpty()       ? item.font
           : !format_.font.isEmpty() ? format_.font
                                     : canvas_.fontName();
}

int FormatPrinter::itemSize(const PrintFormat::Item& item) const {
    return item.fsize.value_or(format_.fsize.value_or(canvas_.fontSize()));
}

namespace {
constexpr int kUnderlineDepth = 40; // layout units between a baseline and its line
// Furthest a second line for split words may lie below the first.
constexpr int kSecondLineDepth = 200;
constexpr int kInset = 10; // a value keeps off the side of its box
// Vertical distance within which a fixed text counts as on the item's baseline.
constexpr int kSameBaseline = 10;

// Kind L with zero height and a positive width.
bool horizontal(const PrintFormat::Element& e) { return e.tipo == QLatin1String("L") && e.y == 0 && e.x > 0; }
} // namespace

// First horizontal line at most 40 units below the item's baseline that starts no more than 10
// units right of the item and runs past it; an item at (100, 500) takes a line at (105, 530) that
// is 300 long.
const PrintFormat::Element* FormatPrinter::lineUnder(const PrintFormat::Item& item) const {
    for (const auto& e : format_.elements)
        if (horizontal(e) && e.posy >= item.posy && e.posy - item.posy <= kUnderlineDepth &&
            e.posx <= item.posx + kInset && e.posx + e.x > item.posx)
            return &e;
    return nullptr;
}

// First box of positive size whose edges, taken inclusively, hold the item's position.
const PrintFormat::Element* FormatPrinter::boxAround(const PrintFormat::Item& item) const {
    for (const auto& e : format_.elements)
        if (e.tipo == QLatin1String("C") && e.x > 0 && e.y > 0 && e.posx <= item.posx &&
            item.posx <= e.posx + e.x && e.posy <= item.posy && item.posy <= e.posy + e.y)
            return &e;
    return nullptr;
}

// Nearest horizontal line within 200 units below the given one that covers x by the same rule as
// lineUnder.
const PrintFormat::Element* FormatPrinter::nextLine(const PrintFormat::Element& line, int x) const {
    const PrintFormat::Element* next = nullptr;
    for (const auto& e : format_.elements)
        if (horizontal(e) && e.posy > line.posy && e.posy - line.posy <= kSecondLineDepth &&
            e.posx <= x + kInset && e.posx + e.x > x && (!next || e.posy < next->posy))
            next = &e;
    return next;
}

// Nullopt means unlimited room, so fitted prints at full size.
std::optional<Decimal> FormatPrinter::room(const PrintFormat::Item& item, bool number) const {
    const PrintFormat::Element* box = boxAround(item);
    // Numbers end at item.posx, right-aligned, so their room runs left to the box's inner edge;
    // outside a box they have no limit.
    if (number) {
        if (!box) return std::nullopt;
        Decimal left = x(box->posx + kInset);
        // A fixed text before the number in its box ("$") is not written over.
        for (const auto& e : format_.elements) {
            if (e.tipo != QLatin1String("T") || e.posx >= item.posx || e.posx < box->posx ||
                std::abs(e.posy - item.posy) > kSameBaseline)
                continue;
            const QString font = e.font.isEmpty() ? format_.font : e.font;
            const int size = e.fsize.value_or(format_.fsize.value_or(canvas_.fontSize()));
            left = std::max(left, x(e.posx) + PageCanvas::textWidth(font, size, e.cadena + ' '));
        }
        return x(item.posx) - left;
    }
    // Texts run right to the end of the line under them, or else to the box's inner right edge.
    if (const PrintFormat::Element* line = lineUnder(item)) return x(line->posx + line->x) - x(item.posx);
    if (box) return x(box->posx + box->x - kInset) - x(item.posx);
    return std::nullopt;
}

void FormatPrinter::overflow(const PrintFormat::Item& item) {
    // Each item name is recorded once, however often it overflows.
    if (!overflows_.contains(item.dato)) overflows_ << item.dato;
}

void FormatPrinter::fitted(const PrintFormat::Item& item, const QString& text, Decimal at,
                           Decimal base, PageCanvas::Align align, std::optional<Decimal> room,
                           bool words) {
    const QString font = itemFont(item);
    const int largest = itemSize(item);
    const auto fits = [&](const QString& t, int size, Decimal space) {
        return PageCanvas::textWidth(font, size, t) <= space;
    };
    // Full size when the room is unlimited or wide enough.
    if (!room || fits(text, largest, *room)) {
        canvas_.setFont(font, largest);
        canvas_.text(at, base, text, align);
        return;
    }
    // kSmallestFont is the floor unless the item's own size is already smaller.
    const int smallest = std::min(largest, kSmallestFont);
    for (int size = largest - 1; size >= smallest; --size)
        if (fits(text, size, *room)) {
            canvas_.setFont(font, size);
            canvas_.text(at, base, text, align);
            return;
        }
    // Words go on onto the second words line, split between two words.
    const PrintFormat::Element* line = words ? lineUnder(item) : nullptr;
    const PrintFormat::Element* second = line ? nextLine(*line, item.posx) : nullptr;
    if (second) {
        const Decimal secondRoom = x(second->posx + second->x) - at;
        // A first line at 530 and a second at 700 put the rest 170 units lower.
        const Decimal secondBase = base + y(second->posy - line->posy);
        // SkipEmptyParts collapses runs of spaces, so the split text is rejoined with single
        // spaces.
        const QStringList parts = text.split(' ', Qt::SkipEmptyParts);
        // Greedy at each size: the first line takes as many leading words as fit, and the rest
        // must fit the second, except at the smallest size, where it is drawn anyway and the item
        // recorded as overflowing.
        for (int size = largest; size >= smallest; --size) {
            qsizetype taken = 0;
            QString first;
            while (taken < parts.size()) {
                const QString longer = first.isEmpty() ? parts[taken] : first + ' ' + parts[taken];
                if (!fits(longer, size, *room)) break;
                first = longer;
                ++taken;
            }
            const QString rest = QStringList(parts.mid(taken)).join(' ');
            if (taken == 0 || (size > smallest && !fits(rest, size, secondRoom))) continue;
            canvas_.setFont(font, size);
            canvas_.text(at, base, first, align);
            canvas_.text(at, secondBase, rest, align);
            if (!fits(rest, size, secondRoom)) overflow(item);
            return;
        }
    }
    // Nothing fitted: the whole text at the smallest size, with the item recorded.
    canvas_.setFont(font, smallest);
    canvas_.text(at, base, text, align);
    overflow(item);
}

void FormatPrinter::print(const PrintFormat::Item& item, const PrintValue& value, Decimal at,
                          Decimal base) {
    if (value.as == PrintValue::As::Text) {
        // Text values are cut to the item's start and length and drawn left-aligned.
        const QString text = cut(value.value.toString(), item.ini, item.longitud);
        if (text.isEmpty()) return;
        fitted(item, text, at, base, PageCanvas::Align::Left, room(item, false), value.words);
        return;
    }
    // An empty amount, or a text that is not one, prints nothing.
    if (value.value.isNull()) return;
    // A text value must parse as a decimal; other kinds are converted directly.
    const std::optional<Decimal> amount = value.value.kind() == Value::Kind::Text
                                              ? Decimal::parse(value.value.toString())
                                              : std::optional<Decimal>(value.value.toDecimal());
    if (!amount) return;
    // Currency follows the locale; other amounts use the item's formato as their decimals. Amounts
    // are never split into words.
    fitted(item,
           value.as == PrintValue::As::Currency ? currencyText(*amount, locale_)
                                                : numberText(*amount, decimals(item.formato)),
           at, base, PageCanvas::Align::Right, room(item, true), false);
}

// take picks the elements for the pass and down shifts them all; lines and boxes run from (posx,
// posy) by (x, y), and texts are left to drawTexts, which runs after and so draws on top.
void FormatPrinter::drawShapes(bool (*take)(const PrintFormat::Element&, Pass), Pass pass,
                               Decimal down) {
    for (const auto& e : format_.elements) {
        if (!take(e, pass)) continue;
        const Decimal x1 = x(e.posx), y1 = y(e.posy) + down;
        if (e.tipo == "L") canvas_.line(x1, y1, x(e.posx + e.x), y(e.posy + e.y) + down);
        else if (e.tipo == "C") canvas_.rect(x1, y1, x(e.posx + e.x), y(e.posy + e.y) + down);
        else if (e.tipo == "G") canvas_.bitmap(x1, y1, e.imagen, QStringLiteral("gráfico %1").arg(e.item));
    }
}

void FormatPrinter::drawTexts(bool (*take)(const PrintFormat::Element&, Pass), Pass pass,
                              Decimal down) {
    for (const auto& e : format_.elements) {
        if (e.tipo != "T" || !take(e, pass)) continue;
        // Texts fall back to the header font and size; the canvas font name is not used here.
        canvas_.setFont(e.font.isEmpty() ? format_.font : e.font,
                        e.fsize.value_or(format_.fsize.value_or(canvas_.fontSize())));
        canvas_.text(x(e.posx), y(e.posy) + down, e.cadena);
    }
}

// Draws every element, then each printed, non-repeated item whose name the lookup answers.
void FormatPrinter::simpleHeader(const ValueLookup& header) {
    if (!mark_.isNull()) canvas_.bitmap(Decimal::fromInt(1), Decimal::fromInt(1), mark_, markSource_);
    canvas_.setPenWidth(2);
    const auto every = [](const PrintFormat::Element&, Pass) { return true; };
    drawShapes(every, Pass::Normal, {});
    drawTexts(every, Pass::Normal, {});
    for (const auto& item : format_.items) {
        if (item.imprime != kYes || item.repite == kYes) continue;
        if (const auto value = header(item.dato)) print(item, *value, x(item.posx), y(item.posy));
    }
}

void FormatPrinter::sectionedHeader(const ValueLookup& header, Pass pass) {
    // The mark goes only with the normal pass, not again with the totals.
    if (!mark_.isNull() && pass == Pass::Normal)
        canvas_.bitmap(Decimal::fromInt(1), Decimal::fromInt(1), mark_, markSource_);
    canvas_.setPenWidth(2);
    // The normal pass takes elements and items not flagged liquida; the totals pass takes only the
    // flagged ones.
    const auto inPass = [](const PrintFormat::Element& e, Pass p) {
        return (e.liquida == kYes) == (p == Pass::Totals);
    };
    // r_ is 0 at a page start, and for the totals pass it is the row after the last detail row, so
    // 3 detail rows with spacing 150 move the flagged elements 600 units down.
    const Decimal down = rowOffset(r_);
    drawShapes(inPass, pass, down);
    drawTexts(inPass, pass, down);
    for (const auto& item : format_.items) {
        if (item.imprime != kYes || item.repite == kYes) continue;
        if ((item.liquida == kYes) != (pass == Pass::Totals)) continue;
        const auto value = header(item.dato);
        if (!value) continue;
        Decimal base = y(item.posy);
        // Items with posyvar move with the rows; an item named TOTAL moves too, and twice when it
        // also has posyvar.
        if (item.posyvar == kYes) base += down;
        if (item.dato == QLatin1String("TOTAL")) base += down;
        print(item, *value, x(item.posx), base);
    }
}

void FormatPrinter::rows(const std::vector<ValueLookup>& records,
                         bool (*take)(const PrintFormat::Item&),
                         const std::function<void()>& pageBreak, int& counter, int first) {
    // counter doubles as an out value: afterwards it is the next free row.
    if (!rowsFit()) return;
    counter = first;
    for (std::size_t i = 0; i < records.size();) {
        if (counter < *format_.nroItems) {
            for (const auto& item : format_.items) {
                // Only printed, repeated items accepted by take.
                if (item.imprime != kYes || item.repite != kYes || !take(item)) continue;
                if (const auto value = records[i](item.dato))
                    print(item, *value, x(item.posx), y(item.posy) + rowOffset(counter));
            }
            ++counter;
            ++i;
        } else if (format_.paginas == kYes) {
            canvas_.newPage();
            pageBreak();
            counter = first;
        } else {
            break;
        }
    }
}

namespace {
// Posting rows leave out items flagged liquida; detail rows take them all.
bool postingItem(const PrintFormat::Item& item) { return item.liquida != kYes; }
bool detailItem(const PrintFormat::Item&) { return true; }
} // namespace

void FormatPrinter::printSimple(const ValueLookup& header, const std::vector<ValueLookup>& posting) {
    simpleHeader(header);
    int n = 0;
    rows(posting, postingItem, [&] { simpleHeader(header); }, n, 1);
}

void FormatPrinter::printSectioned(const ValueLookup& header, const std::vector<ValueLookup>& detail,
                                   const std::vector<ValueLookup>& posting) {
    // r_ starts at 0 so the first header is not shifted; the detail rows then advance r_ itself.
    r_ = 0;
    sectionedHeader(header, Pass::Normal);
    const auto pageBreak = [&] {
        r_ = 0;
        sectionedHeader(header, Pass::Normal);
    };
    rows(detail, detailItem, pageBreak, r_, 1);
    int n = 0;
    // Posting rows restart at row 1 with their own counter; a page break in either list resets r_
    // to 0, so the totals pass is then drawn unshifted.
    rows(posting, postingItem, pageBreak, n, 1);
    sectionedHeader(header, Pass::Totals);
}

// Header and posting rows only, with no totals pass.
void FormatPrinter::printTransfer(const ValueLookup& header, const std::vector<ValueLookup>& posting) {
    r_ = 0;
    sectionedHeader(header, Pass::Normal);
    int n = 0;
    rows(posting, postingItem, [&] { sectionedHeader(header, Pass::Normal); }, n, 1);
}

void FormatPrinter::printLogo(const QImage& logo) {
    // A null logo draws nothing; otherwise it is drawn at every printed item named LOGO COMPANIA.
    if (logo.isNull()) return;
    for (const auto& item : format_.items)
        if (item.imprime == kYes && item.dato == QLatin1String("LOGO COMPANIA"))
            canvas_.bitmap(x(item.posx), y(item.posy), logo, QStringLiteral("COMP_LOGO"));
}

} // namespace qv
