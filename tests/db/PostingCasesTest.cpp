// The posting procedures against the cases written in tests/db/posting: each file is a
// family of cases, a document and its interface in, the posting lines, complaints and
// voucher, or the refusal, out (the format is in posting/README.txt).

#include "db/PostingSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

using namespace qv;
using namespace qv::test;

namespace {

// One case read from a posting file. lineNumber and name let a failure point to where the case
// starts. A document kind of 0 means no document line has been seen yet.
struct PostingCase {
    QString file;
    int lineNumber = 0;
    QString name;
    QStringList setup;
    // The optional fields are set only when the case expects a refusal of the interface or of the
    // voucher.
    Document document{.kind = 0};
    Sources sources;
    bool review = false;
    std::vector<Additional> additional;
    std::optional<QString> interfaceRefused;
    std::vector<PostedLine> lines;
    std::vector<int> complaints;
    QStringList reviewSql;
    std::optional<QString> voucherRefused;
};

// Aborts reading with a file:line: text error, so a broken case file stops the test with its
// position.
[[noreturn]] void bad(const QString& file, int line, const QString& what) {
    throw std::runtime_error(QString("%1:%2: %3").arg(file).arg(line).arg(what).toStdString());
}

// Unknown names give 0, which readCases turns into an error rather than storing a kind the
// procedures do not know.
int kindCode(const QString& name) {
    static const std::map<QString, int> kinds{
        {"deposit", 71},     {"cheque", 72},   {"withdrawal", 73},      {"debit-note", 74},
        {"credit-note", 75}, {"transfer", 76}, {"returned-cheque", 77},
    };
    const auto it = kinds.find(name);
    return it == kinds.end() ? 0 : it->second;
}

// Brings an amount written in a case, such as 1500, to the two-decimal text of the posting lines,
// 1500.00.
QString twoDecimals(const QString& amount) {
    return Decimal::parse(amount)->toString(2);
}

// key=value words after the first `skip` words.
std::map<QString, QStringList> options(const QStringList& words, int skip) {
    std::map<QString, QStringList> found;
    for (int i = skip; i < words.size(); ++i) {
        const qsizetype eq = words[i].indexOf('=');
        if (eq < 0)
            found[words[i]] << QString();
        else
            found[words[i].left(eq)] << words[i].mid(eq + 1);
    }
    return found;
}

// Only the first value of a key is used; the fallback applies when the key is absent.
QString option(const std::map<QString, QStringList>& o, const QString& key,
               const QString& otherwise = {}) {
    const auto it = o.find(key);
    return it == o.end() ? otherwise : it->second.front();
}

// Reads the file line by line, trimmed. Blank lines and lines starting with # are skipped. Every
// other line must lie between case and end. The keyword is the first space-separated word, and
// rest keeps the remaining text as written.
std::vector<PostingCase> readCases(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) bad(path, 0, "cannot be read");
    QTextStream in(&f);
    const QString file = QFileInfo(path).fileName();
    std::vector<PostingCase> cases;
    std::optional<PostingCase> current;
    int number = 0;
    while (!in.atEnd()) {
        const QString text = in.readLine().trimmed();
        ++number;
        if (text.isEmpty() || text.startsWith('#')) continue;
        const QString keyword = text.section(' ', 0, 0);
        const QString rest = text.section(' ', 1);
        // Options are split on any run of blanks, while rest keeps its inner spacing for SQL and
        // refusal texts.
        const QStringList words = text.split(QRegularExpression("\\s+"));
        if (keyword == "case") {
            if (current) bad(file, number, "case inside a case");
            current = PostingCase{.file = file, .lineNumber = number, .name = rest};
            continue;
        }
        if (!current) bad(file, number, "outside a case");
        PostingCase& c = *current;
        if (keyword == "end") {
            // A case is only kept once it has a document.
            if (c.document.kind == 0) bad(file, number, "case without document");
            cases.push_back(std::move(c));
            current.reset();
        } else if (keyword == "setup") {
            c.setup << rest;
        } else if (keyword == "document") {
            const auto o = options(words, 2);
            c.document.kind = kindCode(words.value(1));
            if (c.document.kind == 0) bad(file, number, "unknown kind " + words.value(1));
            c.document.amount = option(o, "amount", "0");
            c.document.tax = option(o, "tax", "0");
            c.document.levy = option(o, "levy", "0");
            c.document.nit = option(o, "nit");
            // A transfer with no destination given goes to account 02.
            c.document.destination = option(o, "destination", "02");
            c.document.receivables = option(o, "receivables") == "S";
            c.document.cashBox = option(o, "cashbox", "0").toInt();
            const auto lines = o.find("line");
            if (lines != o.end())
                for (const QString& l : lines->second) {
                    // A document line is written as three colon-separated parts, such as 2:1105:3,
                    // giving {2, "1105", 3}. The third part defaults to 0.
                    const QStringList parts = l.split(':');
                    c.document.lines.push_back(
                        {parts.value(0).toInt(), parts.value(1), parts.value(2, "0").toInt()});
                }
        } else if (keyword == "interface") {
            const auto o = options(words, 1);
            // Sources are filled positionally: the four flags default to B, N, N and N, and the
            // four accounts to empty.
            c.sources = {option(o, "bank", "B"),   option(o, "tax", "N"),
                         option(o, "levy", "N"),   option(o, "base", "N"),
                         option(o, "bankaccount"), option(o, "taxaccount"),
                         option(o, "levyaccount"), option(o, "baseaccount")};
            c.review = option(o, "review") == "S";
        } else if (keyword == "additional") {
            const auto o = options(words, 3);
            // The additional's name is the second word, and the third word decides whether it is a
            // debit. percent, value and base come from the options.
            c.additional.push_back({words.value(1), option(o, "percent", "0"),
                                    option(o, "value", "0"), words.value(2) == "debit",
                                    option(o, "base", "MONTO")});
        } else if (keyword == "refused") {
            c.interfaceRefused = rest;
        } else if (keyword == "line") {
            // The line's amount goes to the debit or the credit column, and the other column gets
            // 0.00. A centre such as 01/02 is stored as its two parts around the slash.
            const auto o = options(words, 4);
            const QString amount = twoDecimals(words.value(3));
            const bool debit = words.value(1) == "debit";
            const QString centre = option(o, "centre");
            c.lines.push_back({words.value(2), debit ? amount : "0.00", debit ? "0.00" : amount,
                               option(o, "nit"), centre.section('/', 0, 0),
                               centre.section('/', 1)});
        } else if (keyword == "complaints") {
            for (int i = 1; i < words.size(); ++i)
                c.complaints.push_back(words[i].toInt());
        } else if (keyword == "review") {
            c.reviewSql << rest;
        } else if (keyword == "voucher") {
            // Only the form voucher refused <text> is accepted; the text after the second word is
            // the expected message.
            if (words.value(1) != "refused") bad(file, number, "voucher refused <text>");
            c.voucherRefused = text.section(' ', 2);
        } else {
            bad(file, number, "unknown keyword " + keyword);
        }
    }
    // A file ending inside a case is rejected, so a forgotten end cannot silently drop the case.
    if (current) bad(file, number, "case without end");
    return cases;
}

// Posting order is not part of the expectation, so both sides are sorted before they are compared.
std::vector<PostedLine> sorted(std::vector<PostedLine> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Each case runs on a fresh installation, after its own setup statements. A refused interface ends
// the case once its message has been compared.
void run(const PostingCase& c) {
    TestInstallation inst;
    PostingCompany co(inst);
    for (const QString& sql : c.setup)
        co.exec(sql);

    int inter = 0;
    try {
        inter = co.createInterface(c.document.kind, c.sources, c.review, c.additional);
    } catch (const fb::Error& e) {
        ASSERT_TRUE(c.interfaceRefused) << "interface refused: " << e.what();
        EXPECT_EQ(e.exceptionMessage(), *c.interfaceRefused);
        return;
    }
    // A case that expected a refusal fails here when the interface was stored.
    ASSERT_FALSE(c.interfaceRefused) << "the interface was stored";

    const int id = co.store(c.document);
    const PostingResult r = co.post(c.document.kind, id, inter);
    // Complaint codes must match in the order written, and their count must equal the errors the
    // posting reports.
    EXPECT_EQ(co.errorCodes(c.document.kind, id), c.complaints);
    EXPECT_EQ(r.errors, static_cast<int>(c.complaints.size()));
    // A complaint asks for review although the interface does not.
    EXPECT_EQ(r.review, c.complaints.empty() && !c.review ? "N" : "S");
    ASSERT_NE(r.record, 0);
    EXPECT_EQ(sorted(co.postingLines(r.record)), sorted(c.lines));

    // Review statements run after posting and before completion, with the posting record bound as
    // their parameter.
    for (const QString& sql : c.reviewSql)
        co.exec(sql, {r.record});
    // A clean case must build a voucher with the same lines as the posting and leave no ledger
    // faults.
    if (c.complaints.empty() && !c.voucherRefused) {
        co.complete(r.record);
        const auto voucher = co.voucherLines(c.document.kind, id);
        EXPECT_EQ(sorted(voucher), sorted(c.lines));
        EXPECT_TRUE(co.ledgerFaults().empty());
        return;
    }
    try {
        co.complete(r.record);
        ADD_FAILURE() << "the voucher was built";
    } catch (const fb::Error& e) {
        // Without a refusal text, any server error from completion is accepted for a case with
        // complaints.
        if (c.voucherRefused) EXPECT_EQ(e.exceptionMessage(), *c.voucherRefused);
    }
    EXPECT_EQ(co.voucherCount(c.document.kind, id), 0) << "a refused voucher writes nothing";
}

// Every .txt file except README.txt is read in name order. The count guards against files that
// were skipped or read as empty.
TEST(PostingCasesTest, EveryWrittenCasePostsAsWritten) {
    const QDir dir(QV_POSTING_CASES);
    const QStringList files = dir.entryList({"*.txt"}, QDir::Files, QDir::Name);
    int count = 0;
    for (const QString& name : files) {
        if (name == "README.txt") continue;
        for (const PostingCase& c : readCases(dir.filePath(name))) {
            SCOPED_TRACE(
                (c.file + ":" + QString::number(c.lineNumber) + " " + c.name).toStdString());
            run(c);
            ++count;
        }
    }
    EXPECT_GE(count, 40) << "the case files were not all read";
}

} // namespace
