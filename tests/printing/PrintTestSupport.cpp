/*
 * Helpers for the print tests: replaceFormat rewrites a test format from a FormatSpec, addPosting
 * writes a posting record with numbered lines for a document, and printWindow runs a document's
 * print window once. printWindow swaps the window's output callback for one that keeps the drawn
 * document and options in a PrintRun, so nothing reaches a printer or file.
 */
#include "printing/PrintTestSupport.h"

#include "data/Tfdmbnc.h"
#include "printing/Tfimprimedocumento.h"

namespace qv::test {

namespace {
// An absent optional becomes a null Value; a given text is stored as a Decimal, e.g. "8.5".
Value nullable(const std::optional<QString>& v) {
    return v ? Value(*Decimal::parse(*v)) : Value();
}
Value nullable(std::optional<int> v) { return v ? Value(*v) : Value(); }
} // namespace

// Font is always Arial 10 and every item has imprime S; empty printer, formato and cadena strings
// go in as null.
void PrintCompany::replaceFormat(const FormatSpec& s) {
    exec("delete from formatos where tido_cod = ? and pref_pre = ?", {s.tido, s.prefix});
    exec("insert into formatos (tido_cod, pref_pre, form_impre, form_nroitems, form_paginas, "
         "form_entrelinea, form_font, form_fsize, form_papelan, form_papelal) "
         "values (?, ?, ?, ?, ?, ?, 'Arial', 10, ?, ?)",
         {s.tido, s.prefix, s.printer.isEmpty() ? Value() : Value(s.printer), nullable(s.rows),
          s.pages, s.spacing, nullable(s.width), nullable(s.height)});
    // Items and elements are each numbered from 1 in list order, so the first ItemSpec becomes
    // dafo_item 1.
    int item = 0;
    for (const ItemSpec& i : s.items)
        exec("insert into formato_datos (tido_cod, pref_pre, dafo_dato, dafo_imprime, dafo_posx, "
             "dafo_posy, dafo_ini, dafo_long, dafo_formato, dafo_repite, dafo_liquida, "
             "dafo_posyvar, dafo_item) values (?, ?, ?, 'S', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {s.tido, s.prefix, i.key, i.x, i.y, nullable(i.ini), nullable(i.longitud),
              i.formato.isEmpty() ? Value() : Value(i.formato), i.repite, i.liquida, i.posyvar,
              ++item});
    item = 0;
    for (const ElementSpec& e : s.elements)
        exec("insert into formato_lineas (tido_cod, pref_pre, foli_item, foli_tipo, foli_posx, "
             "foli_posy, foli_x, foli_y, foli_cadena, foli_liquida) "
             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {s.tido, s.prefix, ++item, e.tipo, e.x, e.y, e.dx, e.dy,
              e.cadena.isEmpty() ? Value() : Value(e.cadena), e.liquida});
}

// The record id is 800000 + id, e.g. 800015 for document 15, so calling this twice for one
// document repeats that id.
void PrintCompany::addPosting(int kind, int id, int lines) {
    const int record = 800000 + id;
    exec("insert into contabilizacion (cntb_id, cntb_tiporef, cntb_idref, cntb_prefref, "
         "cntb_numref) values (?, ?, ?, 'XX', '1')",
         {record, QString::number(kind), id});
    for (int i = 1; i <= lines; ++i)
        exec("insert into contabilizacion_det (cntb_id, cnde_item, cnde_cuenta, cnde_conc, "
             "cnde_debitos, cnde_creditos) values (?, ?, ?, 'LINEA', ?, 0)",
             {record, i, QString("L%1").arg(i, 2, 10, QChar('0')), Decimal::fromInt(i * 1000)});
}

PrintRun printWindow(AppContext& app, int kind, int id) {
    // The window reads its document through the kind's slot, so the slot is set before the window
    // is built.
    app.dmbnc().setSlot(kind, QString::number(id));
    PrintRun run;
    Tfimprimedocumento window(app, kind);
    // The lambda holds run by reference, which stays valid because the window is destroyed before
    // run is returned.
    window.output = [&run](const PageDocument& doc, const OutputOptions& options) {
        run.document = doc;
        run.options = options;
        ++run.outputs;
    };
    window.imprimir();
    // Accepted means the window closed itself after printing.
    run.closed = window.result() == QDialog::Accepted;
    return run;
}

} // namespace qv::test
