#pragma once

#include "platform/Firebird.h"
#include "support/TestInstallation.h"

#include <QDate>
#include <QString>

#include <vector>

namespace qv::test {

// One line of a posting record or of a voucher, amounts as text with two decimals.
struct PostedLine {
    QString account;
    QString debit;
    QString credit;
    QString nit = {};
    QString project = {};
    QString centre = {};

    bool operator<(const PostedLine& o) const;
    bool operator==(const PostedLine& o) const = default;
};

std::ostream& operator<<(std::ostream& os, const PostedLine& line);

// The sources and constant accounts of an interface (columns of INTERFAZ_BANCOS).
struct Sources {
    QString bank = "B", tax = "N", levy = "N", base = "N";
    QString bankAccount = {}, taxAccount = {}, levyAccount = {}, baseAccount = {};
};

// An additional account of an interface.
struct Additional {
    QString account;
    QString percent;
    QString value;
    bool debit;
    QString base = "MONTO"; // what the percentage applies to: MONTO or BRUTO
};

// A bank document of any kind as the posting reads it. Deposits take their amount from
// their lines.
struct DepositLine {
    int method;        // FOPA_ID
    QString amount;
    int cashBox = 0;   // 0: none
};

struct Document {
    int kind;
    QString amount = "0";
    QString tax = "0";      // debit notes
    QString levy = "0";     // cheques, withdrawals, debit notes, transfers
    QString nit = {};       // cheques, withdrawals, returned cheques
    QString description = "PAGO FACTURA 889";
    QString destination = "02"; // transfers: destination account code
    bool receivables = false;   // returned cheques: DVCH_CARTERA
    int cashBox = 0;            // returned cheques
    std::vector<DepositLine> lines = {};
    QString account = "01";
    bool annulled = false;
};

struct PostingResult {
    int errors;
    QString review;
    int record;
};

// A test company with the helpers that store documents and interfaces and post them,
// each statement committed on its own connection of the database owner.
class PostingCompany {
public:
    explicit PostingCompany(TestInstallation& inst);

    fb::Database& db() { return db_; }
    void exec(const QString& sql, const std::vector<Value>& params = {});
    Value value(const QString& sql, const std::vector<Value>& params = {});
    std::vector<std::vector<Value>> rows(const QString& sql, const std::vector<Value>& params = {});

    int account(const QString& code);
    QString prefix(int kind) const;
    int createInterface(int kind, const Sources& sources, bool review = false,
                        const std::vector<Additional>& additional = {},
                        const QString& bankAccount = "01");
    int store(const Document& doc);
    void annul(int kind, int id);

    // Runs the posting procedure of the kind, committed.
    PostingResult post(int kind, int id, int interface);
    // Runs CONTABILIZA_PENDIENTE, committed; throws fb::Error when the server refuses.
    void complete(int record);

    std::vector<PostedLine> postingLines(int record);
    std::vector<PostedLine> voucherLines(int kind, int id);
    int voucherCount(int kind, int id);
    std::vector<int> errorCodes(int kind, int id);
    std::vector<QString> errorTexts(int kind, int id);

    // What must hold for the whole company's ledger, as texts that say what is wrong (none
    // when all holds): every voucher balances; a document has one voucher at most, and one
    // exactly when its posting record stands without complaints; no voucher of an annulled
    // document; no voucher line on an account that takes no movements; no negative line.
    std::vector<QString> ledgerFaults();

    static const char* procedure(int kind);
    static const char* table(int kind);
    static const char* idColumn(int kind);

private:
    TestInstallation& inst_;
    fb::Database db_;
    int nextId_ = 5000;
};

} // namespace qv::test
