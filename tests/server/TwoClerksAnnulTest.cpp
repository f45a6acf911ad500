/*
 * Races annulment against the real server. The first test stores 200 posted documents of five
 * kinds on account 01, then starts two annulment processes with one start time, walking the list
 * from opposite ends; it parses their output and checks that each document is annulled once, has
 * one audit row with the reason of the clerk who reported it, keeps no posting record or voucher,
 * leaves no live accompanying note, and that balances equal their rebuild. The second test runs a
 * hundred rounds in which two threads, on separate clerk attachments, annul and post the same new
 * cheque at the same moment, and requires that no annulled cheque stays posted. store and postings
 * serve both tests.
 */
#include "server/ServerInstallation.h"
#include "support/TestInstallation.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <thread>

using namespace qv;
using namespace qv::test;

namespace {

// With kinds chosen by i % 5, each of the five kinds gets 40 documents.
constexpr int kDocuments = 200;
// Rounds of the annul-versus-post race, on cheque ids 6001 to 6100, apart from the first test's
// 5001 to 5200.
constexpr int kRaces = 100;

// One live document of account 01 of each of five kinds, by identifier: the statements
// that store it (%1 the identifier, %2 a number of its own) and its posting procedure.
struct Kind {
    // Document type code, used as tido_cod and as the posting reference type.
    int code;
    // Bank prefix, used to find the document's row in interfaz_bancos.
    const char* prefix;
    // Procedure that turns the document into a pending posting and returns its idc.
    const char* posting;
    // Insert statement with %1 for the identifier and %2 for the five-digit padded identifier.
    const char* store;
    const char* flagOf; // the query of its annulled flag
};

// Order matters: the first test picks kKinds[i % 5], and the second uses kKinds[0], the cheque.
// Numbers are the padded id behind a leading digit, so id 5003 gets number '505003', and the
// withdrawal's accompanying note '605003'.
const Kind kKinds[] = {
    {72, "CH", "contabil_cheque",
     "insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, cheq_monto, "
     "cheq_gmfporc, cheq_gmfmonto, terc_nit, cheq_usuario) values (%1, 1, 'CH', '5%2', "
     "current_date, 1000 + %1, 4, 4, '900456789', 'AUXILIAR')",
     "select cheq_anulado from cheques where cheq_id = ?"},
    {73, "RT", "contabil_retiro",
     "insert into retiros (reti_id, cuba_cod, prba_pref, reti_numero, reti_fecha, reti_monto, "
     "reti_gmfporc, reti_gmfmonto, reti_gennota, reti_notapref, reti_nota, reti_notamonto, "
     "reti_ivaporc, reti_ivamonto, terc_nit, reti_usuario) values (%1, 1, 'RT', '5%2', "
     "current_date, 3000, 4, 14, 'S', 'ND', '6%2', 500, 19, 95, '900456789', 'AUXILIAR')",
     "select reti_anulado from retiros where reti_id = ?"},
    {74, "ND", "contabil_notadbbc",
     "insert into notas_debito (ndbc_id, cuba_cod, prba_pref, ndbc_numero, ndbc_fecha, "
     "ndbc_monto, ndbc_ivaporc, ndbc_ivamonto, ndbc_gmfporc, ndbc_gmfmonto, ndbc_usuario) values "
     "(%1, 1, 'ND', '5%2', current_date, 1000, 19, 190, 4, 4, 'AUXILIAR')",
     "select ndbc_anulado from notas_debito where ndbc_id = ?"},
    {75, "NC", "contabil_notacrbc",
     "insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, ncbc_fecha, "
     "ncbc_monto, ncbc_usuario) values (%1, 1, 'NC', '5%2', current_date, 700 + %1, 'AUXILIAR')",
     "select ncbc_anulado from notas_credito where ncbc_id = ?"},
    {76, "TR", "contabil_trascuenta",
     "insert into traslados (tras_id, cuba_cod, prba_pref, tras_numero, tras_fecha, tras_monto, "
     "tras_ctadest, tras_gmfporc, tras_gmfmonto, tras_gennota, tras_notapref, tras_nota, "
     "tras_notamonto, tras_ivaporc2, tras_ivamonto2, tras_usuario) values (%1, 1, 'TR', '5%2', "
     "current_date, 5000, 2, 4, 24, 'S', 'ND', '7%2', 1000, 19, 190, 'AUXILIAR')",
     "select tras_anulado from traslados where tras_id = ?"},
};

// Stores document `id` of `kind`, and posts it to its voucher when `post` is set.
void store(fb::Database& db, const Kind& kind, int id, bool post) {
    // Insert and optional posting share one transaction, so a document is committed already posted
    // or not at all.
    fb::Transaction tra(db);
    // %1 is replaced before %2; for id 5003 this gives identifier 5003 and padded text 05003.
    tra.execute(QString(kind.store)
                    .replace("%1", QString::number(id))
                    .replace("%2", QString::number(id).rightJustified(5, '0')));
    if (post) {
        // The lowest interface row for this kind and prefix on account 1 drives the posting.
        const Value interfaz = fb::selectValue(
            tra,
            "select min(inba_id) from interfaz_bancos where tido_cod = ? and cuba_cod = 1 "
            "and pref_pre = ?",
            {kind.code, QString(kind.prefix)});
        // The posting procedure is named by the kind, and its idc is then built into a voucher by
        // contabiliza_pendiente.
        const Value idc = fb::selectValue(
            tra, QString("select idc from %1(?, ?)").arg(kind.posting), {id, interfaz});
        tra.execute("execute procedure contabiliza_pendiente(?)", {idc});
    }
    tra.commit();
}

// Counts posting records plus voucher headers that point at the document; 0 means nothing kept,
// and the second test reads 2 as a cheque posted with its voucher.
int postings(fb::Database& db, int kind, int id) {
    fb::Transaction tra(db);
    return static_cast<int>(
        fb::selectValue(tra,
                        "select (select count(*) from contabilizacion where cntb_tiporef = ? "
                        "and cntb_idref = ?) + (select count(*) from comprobante_encabezado "
                        "where enco_tiporef = ? and enco_idref = ?) from rdb$database",
                        {QString::number(kind), id, kind, id})
            .toInt());
}

// Two clerks, each in a process of its own, annul the same documents at the same time
// against the Firebird server, each as the search window does it.
class TwoClerksAnnulTest : public ServerTest<true> {};

TEST_F(TwoClerksAnnulTest, DocumentsAnnulledAtOnceAreAnnulledOnceWithTheReasonOfWhoDidIt) {
    fb::Database db;
    db.connect(server->company());
    QStringList documents;
    // Keys read "kind:id"; for example i = 7 gives kKinds[2] and the key "74:5008".
    for (int i = 0; i < kDocuments; ++i) {
        const Kind& kind = kKinds[i % 5];
        const int id = 5001 + i;
        store(db, kind, id, true);
        documents << QString("%1:%2").arg(kind.code).arg(id);
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess clerks[2];
    const QString reasons[2] = {"razón del primer cajero", "razón del segundo cajero"};
    QElapsedTimer elapsed;
    elapsed.start();
    // Both begin at the same moment, once attached, from the two ends of the list: in the
    // same order the one behind would only find what the other had done.
    const QString start = QString::number(QDateTime::currentMSecsSinceEpoch() + 2000);
    // The second clerk gets the same keys from the other end.
    QStringList reversed(documents.rbegin(), documents.rend());
    for (int i = 0; i < 2; ++i) {
        clerks[i].setProcessEnvironment(env);
        // Arguments: database, user, password, reason, start time, then every document key in that
        // clerk's order.
        clerks[i].start(QUORVAN_ANNUL_PROGRAM,
                        QStringList{server->company().database, "AUXILIAR",
                                    ServerInstallation::kClerkPassword, reasons[i], start}
                            << (i == 0 ? documents : reversed));
    }
    // Maps each key to the index of the clerk that printed "anulado" for it; a second report of a
    // key fails at the check below.
    std::map<QString, int> annulledBy; // "kind:id" -> clerk
    // told counts documents a clerk found already annulled by the other; with each document
    // annulled once, the two counts together must be 200.
    int annulled[2] = {0, 0}, told[2] = {0, 0};
    QStringList messages[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(clerks[i].waitForFinished(10 * 60 * 1000)) << "clerk " << i << " did not end";
        const QString output = QString::fromUtf8(clerks[i].readAllStandardOutput());
        EXPECT_EQ(clerks[i].exitCode(), 0)
            << output.toStdString() << clerks[i].readAllStandardError().toStdString();
        for (const QString& line : output.split('\n', Qt::SkipEmptyParts)) {
            // Static so each pattern is compiled once, not on every line.
            static const QRegularExpression one("^anulado (\\d+:\\d+)$");
            static const QRegularExpression totals("^anulados (\\d+) avisados (\\d+)$");
            if (const auto m = one.match(line); m.hasMatch()) {
                EXPECT_FALSE(annulledBy.count(m.captured(1)))
                    << "annulled twice: " << line.toStdString();
                annulledBy[m.captured(1)] = i;
            } else if (const auto t = totals.match(line); t.hasMatch()) {
                annulled[i] = t.captured(1).toInt();
                told[i] = t.captured(2).toInt();
            } else if (line.startsWith("mensaje ")) {
                // mid(8) drops "mensaje ", leaving the text shown to the clerk.
                messages[i] << line.mid(8);
            }
        }
    }
    const double seconds = static_cast<double>(elapsed.elapsed()) / 1000.0;

    // Every document annulled once, by the clerk whose reason its audit row carries.
    int live = 0, wrongAudit = 0, kept = 0;
    for (int i = 0; i < kDocuments; ++i) {
        const Kind& kind = kKinds[i % 5];
        const int id = 5001 + i;
        const QString key = QString("%1:%2").arg(kind.code).arg(id);
        // Any flag other than 'S' counts the document as still live.
        if (value(db, kind.flagOf, {id}).toString() != "S") ++live;
        fb::Transaction tra(db);
        const auto rows = fb::selectAll(tra,
                                        "select audi_razon, audi_usuario from auditoria where "
                                        "tido_cod = ? and audi_iddoc = ? and audi_oper = 'A'",
                                        {kind.code, id});
        const auto by = annulledBy.find(key);
        // An audit row is wrong unless there is exactly one annulment row, a clerk reported the
        // key, the reason matches that clerk's, and the user is AUXILIAR after trimming.
        if (rows.size() != 1 || by == annulledBy.end() ||
            rows.front()[0].toString() != reasons[by->second] ||
            rows.front()[1].toString().trimmed() != "AUXILIAR")
            ++wrongAudit;
        tra.commit();
        // Summed over all 200 documents; annulment must leave no posting record or voucher, so the
        // total must be 0.
        kept += postings(db, kind.code, id);
    }
    // Debit notes whose origin lies among ids 5001 to 5200 and that are not annulled.
    const int liveNotes = static_cast<int>(
        value(db,
              "select count(*) from notas_debito where ndbc_origen_id between 5001 and ? and "
              "ndbc_anulado <> 'S'",
              {5000 + kDocuments})
            .toInt());
    const bool balancesKept = balancesEqualTheirRebuild(server->company());

    std::printf("two clerks annul the same %d documents in %.1f s\n", kDocuments, seconds);
    for (int i = 0; i < 2; ++i) {
        std::printf("clerk %d: %d annulled, %d told another had done it\n", i + 1, annulled[i],
                    told[i]);
        for (const QString& m : messages[i])
            std::printf("  %s\n", qPrintable(m));
    }
    std::printf("documents still live %d, audit rows wrong %d, posting records and vouchers kept "
                "%d, accompanying notes live %d, stored balances %s the rebuilt ones\n",
                live, wrongAudit, kept, liveNotes, balancesKept ? "equal" : "DIFFER FROM");

    EXPECT_EQ(annulled[0] + annulled[1], kDocuments);
    // They did work at once: each annulled some of the documents.
    EXPECT_GT(annulled[0], 0);
    EXPECT_GT(annulled[1], 0);
    // Each document is annulled by one clerk and reported as already done to the other.
    EXPECT_EQ(told[0] + told[1], kDocuments);
    EXPECT_EQ(static_cast<int>(annulledBy.size()), kDocuments);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(wrongAudit, 0);
    EXPECT_EQ(kept, 0);
    EXPECT_EQ(liveNotes, 0);
    EXPECT_TRUE(balancesKept);
}

// A clerk annuls a cheque while another posts it (F11) at the same moment, a hundred times,
// the posting sometimes in one transaction, sometimes with the voucher built in a second
// one as after the posting review: an annulled cheque never keeps a posting record or a
// voucher.
TEST_F(TwoClerksAnnulTest, AnnulmentAndPostingOfOneDocumentAtOnceNeverLeaveAnAnnulledOnePosted) {
    fb::Database db;
    db.connect(server->company());
    // Both threads attach as the clerk with the clerk role, as the windows do; db stays the
    // owner's attachment for setup and reads.
    const fb::ConnectionParams clerk{server->company().database, "AUXILIAR",
                                     ServerInstallation::kClerkPassword, "QUORVAN_AUXILIAR"};
    // Two attachments give the two threads separate server transactions.
    fb::Database annulling, posting;
    annulling.connect(clerk);
    posting.connect(clerk);
    const Value interfaz = value(db, "select min(inba_id) from interfaz_bancos where tido_cod = 72 "
                                     "and cuba_cod = 1 and pref_pre = 'CH'");
    // Each refusal counter is written by one thread only and read after both joins.
    int annulledClean = 0, annulledPosted = 0, livePosted = 0, liveBare = 0, annulRefused = 0,
        postRefused = 0;
    for (int round = 0; round < kRaces; ++round) {
        const int id = 6001 + round;
        // Each round's cheque is stored unposted, so posting and annulment start from the same
        // state.
        store(db, kKinds[0], id, false);
        std::atomic<int> ready{0};
        // A barrier: each thread starts its transaction, registers, then spins until both have
        // arrived, so neither statement runs before both transactions exist.
        auto together = [&ready] {
            ready.fetch_add(1);
            while (ready.load() < 2)
                std::this_thread::yield();
        };
        std::thread annul([&] {
            fb::Transaction tra(annulling);
            together();
            try {
                // The condition on 'N' makes the annulment apply at most once; zero affected rows
                // returns without committing.
                fb::Statement st(tra, "update cheques set cheq_anulado = 'S' where cheq_id = ? "
                                      "and cheq_anulado = 'N'");
                st.execute({id});
                if (st.affectedRows() == 0) return;
                // The reason goes on the cheque's annulment audit rows in the same transaction, so
                // it commits together with the annulment.
                tra.execute("update auditoria set AUDI_RAZON = 'carrera' where tido_cod = 72 and "
                            "audi_iddoc = ? and audi_oper = 'A'",
                            {id});
                tra.commit();
            } catch (const fb::Error&) {
                // Any server error during the annulment counts as a refused annulment.
                ++annulRefused;
            }
        });
        std::thread post([&] {
            try {
                Value idc;
                {
                    fb::Transaction tra(posting);
                    together();
                    idc = fb::selectValue(tra, "select idc from contabil_cheque(?, ?)",
                                          {id, interfaz});
                    // Even rounds build the voucher in the posting's own transaction; odd rounds
                    // commit the posting first and build the voucher in a second transaction
                    // below. An idc of 0 means nothing to build.
                    if (round % 2 == 0 && idc.toInt() != 0)
                        tra.execute("execute procedure contabiliza_pendiente(?)", {idc});
                    tra.commit();
                }
                if (round % 2 == 1 && idc.toInt() != 0) {
                    fb::Transaction tra(posting);
                    tra.execute("execute procedure contabiliza_pendiente(?)", {idc});
                    tra.commit();
                }
            } catch (const fb::Error&) {
                ++postRefused;
            }
        });
        annul.join();
        post.join();
        // Each round lands in exactly one of four outcomes: annulled with or without postings,
        // live with exactly 2, or live with anything else, including a refused posting.
        const bool isAnnulled = value(db, kKinds[0].flagOf, {id}).toString() == "S";
        const int kept = postings(db, 72, id);
        if (isAnnulled)
            ++(kept == 0 ? annulledClean : annulledPosted);
        else
            ++(kept == 2 ? livePosted : liveBare);
    }
    std::printf("annulment and posting of one cheque at once, %d times: annulled without posting "
                "%d, annulled with posting %d, live and posted %d, live without voucher %d; "
                "annulments refused %d, postings refused %d\n",
                kRaces, annulledClean, annulledPosted, livePosted, liveBare, annulRefused,
                postRefused);
    // An annulled cheque that still has a posting record or voucher is the outcome that must never
    // happen.
    EXPECT_EQ(annulledPosted, 0);
    // Every round ends in one of the three other outcomes.
    EXPECT_EQ(annulledClean + livePosted + liveBare, kRaces);
}

} // namespace
