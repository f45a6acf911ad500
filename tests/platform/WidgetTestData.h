/*
 * A gtest fixture that makes a Firebird database file in a temporary directory and, in SetUp,
 * creates the cuentas and movs tables with three cuentas rows. Tests then fill movs through
 * insertMovs and read through open, which hands back an already opened DataSet bound to the same
 * database, so both helpers need SetUp to have run first.
 */
#pragma once

#include "platform/DataSet.h"
#include "platform/Firebird.h"
#include "platform/ScriptRunner.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace qv::test {

// A scratch database with movements and the accounts they name, and datasets over both.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ASSERT ends SetUp before the database file path is used when no temporary directory
        // could be made.
        ASSERT_TRUE(dir.isValid());
        db.create({dir.filePath("w.fdb"), "SYSDBA", ""}, false);
        runScript(db, R"(
            create table cuentas (cuba_cod integer not null primary key, cuba_codcta char(3),
                                  cuba_numero varchar(20), cuba_estado char(1));
            create table movs (id integer not null primary key, cuba_cod integer,
                               nombre varchar(20), monto decimal(15,2), fecha date,
                               activo char(1), tipo char(1), nota varchar(30), hora time);
            insert into cuentas values (1, '001', '110-22', 'N');
            insert into cuentas values (2, '002', '330-44', 'S');
            insert into cuentas values (3, '003', '550-66', 'N');
        )", "widgets");
    }

    // Each inner vector needs five values in the order id, cuba_cod, nombre, monto, activo; fecha,
    // tipo, nota and hora stay null, and all rows are committed together in the one transaction.
    void insertMovs(const std::vector<std::vector<Value>>& rows) {
        fb::Transaction tra(db);
        for (const auto& r : rows)
            tra.execute("insert into movs (id, cuba_cod, nombre, monto, activo) "
                        "values (?, ?, ?, ?, ?)", r);
        tra.commit();
    }

    // The caller owns the returned dataset, which works through the fixture's db and so should not
    // outlive the fixture.
    std::unique_ptr<DataSet> open(const QString& sql) {
        auto ds = std::make_unique<DataSet>();
        ds->setDatabase(db);
        ds->setCommandText(sql);
        ds->open();
        return ds;
    }

    // The parse result is dereferenced directly, so only well-formed decimal literals such as
    // "12.50" belong here.
    static Decimal money(const char* text) { return *Decimal::parse(text); }

    // Declared before db, so the directory is built first and destroyed after the database that
    // keeps its file in it.
    QTemporaryDir dir;
    fb::Database db;
};

} // namespace qv::test
