/*
 * Builds the debit-note box of an entry window and keeps its fields in step with the document. The
 * constructor binds the check box and prefix box to the note flag and prefix, and registers the
 * number, tax base, rate and tax edits with the window. accountChanged loads the account's
 * debit-note prefixes from prefijos_bancos, clears prefix and number and selects the first prefix;
 * the prefix handler then runs prefixChanged, which copies that prefix's counter into the number.
 * saveRefused repeats that read when existe_numerobco finds the number in use.
 */
#include "documents/NotaDebitoGroup.h"

#include "data/DocumentKinds.h"
#include "data/ReadOnly.h"
#include "data/Texts.h"
#include "data/Tfdmbnc.h"
#include "documents/EntryWindow.h"
#include "documents/Texts.h"
#include "platform/DataSet.h"
#include "platform/FormBuilder.h"
#include "shell/AppContext.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace qv {

NotaDebitoGroup::NotaDebitoGroup(EntryWindow& window, const QString& checkCaption)
    : QGroupBox(texts::kNoteGroup, window.body()), window_(window),
      check_(new CheckField(checkCaption, this)), prefixBox_(new PrefixBox(this)) {
    const EntryKind& kind = window.kind();
    check_->bind(&window.document(), kind.noteFlag);
    prefixBox_->bind(&window.document(), kind.notePrefix);
    number_ = window.addEdit(kind.noteNumber, new DataEdit(this));
    DataEdit* amount = window.addEdit(kind.taxBase, new NumberEdit(this));
    DataEdit* rate = window.addEdit(kind.taxRate, new NumberEdit(this, NumberFormat::Plain));
    rate->setMoneyRules(true);
    DataEdit* tax = window.addEdit(kind.tax, new NumberEdit(this));

    // Three lines: the check box; prefix, number and amount; the tax.
    auto* amountLabel = new QLabel(texts::kNoteAmountLabel, this);
    amountLabel->setBuddy(amount);
    FormBuilder form(this);
    form.wide(check_)
        .row(texts::kNotePrefixLabel, {prefixBox_, number_, amountLabel, amount})
        .row(texts::kTaxLabel, {rate, tax});
    form.layout()->setVerticalSpacing(2);

    // The check box is left out so that it stays enabled and can turn the other fields back on.
    fields_ = {prefixBox_, number_, amount, rate, tax};
    window.document().onChange(kind.noteFlag, [this] { enableFields(); });
    // Also re-evaluated when the whole record changes, not only when the flag field itself is set.
    connect(&window.document(), &DataSet::recordChanged, this, &NotaDebitoGroup::enableFields);
    window.document().onChange(kind.notePrefix, [this] { prefixChanged(); });
    enableFields();
}

void NotaDebitoGroup::enableFields() {
    const DataSet& d = window_.document();
    // With no active record every field stays enabled; otherwise only the flag value "S" enables
    // them, so "N" or a null flag disables all five.
    const bool on = !d.isActive() || d.value(window_.kind().noteFlag).toString() == "S";
    for (QWidget* field : fields_)
        field->setEnabled(on);
}

void NotaDebitoGroup::readPrefixes() {
    // Cleared first so no prefix of the previous account survives; cuenta_ must already hold the
    // new account, which is why accountChanged sets it before calling here.
    prefixes_.clear();
    fb::Transaction tra(window_.app().dm().Quorvan(), readOnly());
    fb::Statement query(tra, "select * from prefijos_bancos where tido_cod = " +
                                 QString::number(tido::kNotaDebito) +
                                 " and cuba_cod = " + QString::number(cuenta_));
    query.open();
    while (query.fetch())
        prefixes_.push_back({query.value("PRBA_PREF").toString(),
                             query.value("PRBA_NUMERO").toString(),
                             query.value("PRBA_AUTO").toString() == "S"});
}

void NotaDebitoGroup::accountChanged(int cuenta) {
    cuenta_ = cuenta;
    readPrefixes();
    DataSet& d = window_.document();
    const EntryKind& kind = window_.kind();
    // Both are cleared before anything else, so the old account's values are gone even when the
    // new account has no prefixes and the method returns early.
    d.setValue(kind.notePrefix, Value());
    d.setValue(kind.noteNumber, Value());
    QStringList offered;
    for (const EntryNumbering::Prefix& p : prefixes_)
        offered << p.prefijo;
    prefixBox_->setPrefixes(offered);
    if (prefixes_.empty()) {
        window_.app().messages().inform(texts::kNoPrefix);
        return;
    }
    // Setting the prefix fires the prefix handler, which fills the number from this prefix's
    // counter.
    d.setValue(kind.notePrefix, prefixes_.front().prefijo);
}

void NotaDebitoGroup::prefixChanged() {
    const QString prefijo = window_.document().value(window_.kind().notePrefix).toString();
    const auto found = std::find_if(prefixes_.begin(), prefixes_.end(),
                                    [&](const auto& p) { return p.prefijo == prefijo; });
    // A prefix not among those read, such as the null set by accountChanged, leaves the number as
    // it is.
    if (found == prefixes_.end()) return;
    const bool automatico = found->automatico;
    window_.document().setValue(window_.kind().noteNumber, found->contador);
    number_->setReadOnly(automatico);
    window_.guarded(
        [&] { window_.app().dmbnc().abre_interfaz(tido::kNotaDebito, cuenta_, false, prefijo); });
}

void NotaDebitoGroup::saveRefused() {
    const EntryKind& kind = window_.kind();
    const DataSet& d = window_.document();
    // Without an account or a tax base there is nothing to check.
    if (cuenta_ == 0 || d.value(kind.taxBase).isNull()) return;
    Tfdmbnc& bnc = window_.app().dmbnc();
    const bool taken = bnc.existe_numerobco(tido::kNotaDebito, cuenta_,
                                            d.value(kind.notePrefix).toString(),
                                            d.value(kind.noteNumber).toString());
    // The slots are cleared after every check, whether or not the number was taken.
    bnc.clearSlots();
    if (!taken) return;
    // Re-reading gives the counters as they now stand; prefixChanged then writes the current
    // prefix's counter into the number.
    readPrefixes();
    prefixChanged();
}

} // namespace qv
