// The third-party search and the articles list over many rows (default 200,000 third
// parties and 100,000 articles added to a generated company): the time to the first
// packet of each list as the windows read it (their own SQL text, through a dataset under
// a read-only grid), on opening and for a search in any position, against a raw cursor
// reading the first 1,000 rows of the same SQL in the same run; medians of three runs.
//   bench_masters [third parties] [articles] [folder]
#include "BenchCompany.h"

#include "masters/Tfarticulos.h"
#include "masters/Tfterceros.h"
#include "platform/DataGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace qv;

namespace {

double listFirst(fb::Database& db, const QString& sql) {
    QElapsedTimer t;
    t.start();
    DataSet ds(nullptr, "CLista");
    ds.setDatabase(db);
    ds.setCommandText(sql);
    DataGrid grid;
    grid.setReadOnly(true);
    grid.addColumn("C1", "C1", 80);
    ds.open();
    grid.setDataSet(&ds);
    return bench::msSince(t);
}

void fill(fb::Database& db, int terceros, int articulos) {
    fb::Transaction tra(db);
    const auto count = [&](const char* table) {
        return fb::selectValue(tra, QString("select count(*) from %1").arg(table)).toInt();
    };
    if (count("terceros") < terceros)
        tra.execute(QString("execute block as declare i integer = 0; declare n varchar(20); begin "
                            "while (i < %1) do begin n = cast(700000000 + i as varchar(20)); "
                            "insert into terceros (terc_nit, terc_dv, terc_tipoid, terc_nom, "
                            "terc_contacto, terc_ciu, terc_tel) values (:n, dv_nit(:n), 'J', "
                            "decode(mod(:i, 7), 0, 'PEREZ', 1, 'LOPEZ', 2, 'GOMEZ', 3, 'TORRES', "
                            "4, 'RAMIREZ', 5, 'DIAZ', 'CASTRO') || ' ' || :i || ' S.A.S.', "
                            "'CONTACTO ' || :i, 'BOGOTA', '601' || :i); i = i + 1; end end")
                        .arg(terceros));
    if (count("articulo") < articulos)
        tra.execute(QString("execute block as declare i integer = 0; begin while (i < %1) do "
                            "begin insert into articulo (arti_cod, arti_des, arti_unidad, "
                            "arti_desvar, arti_tipo, arti_exist, taiv_cod) values ('B' || "
                            "lpad(:i, 8, '0'), decode(mod(:i, 5), 0, 'TORNILLO', 1, 'TUERCA', 2, "
                            "'CABLE', 3, 'PINTURA', 'PAPEL') || ' REF ' || :i, 'UNIDAD', 'S', "
                            "'A', 'B', 0); i = i + 1; end end")
                        .arg(articulos));
    tra.commit();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int terceros = argc > 1 ? atoi(argv[1]) : 200000;
    const int articulos = argc > 2 ? atoi(argv[2]) : 100000;
    QTemporaryDir temp;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : temp.filePath("co");
    const bench::BenchCompany company = bench::generateCompany(folder, 1000);
    fb::Database db;
    db.connect(company.company);
    fill(db, terceros, articulos);

    using C = BusquedaTerceros::Columna;
    const struct {
        const char* what;
        QString sql;
    } cases[] = {
        {"terceros al abrir", BusquedaTerceros::consulta(C::Nombre, {}, true)},
        {"terceros, nombre en cualquier posicion 'rez 1'",
         BusquedaTerceros::consulta(C::Nombre, "rez 1", true)},
        {"terceros, nombre desde 'lop'", BusquedaTerceros::consulta(C::Nombre, "lop", false)},
        {"articulos al abrir", "select arti_cod, arti_des, arti_unidad from articulo"},
        {"articulos, descripcion en cualquier orden 'TOR'",
         Tfarticulos::consulta(false, "TOR", true)},
    };
    std::printf("%d terceros, %d articulos\n", terceros, articulos);
    for (const auto& c : cases) {
        std::vector<double> raw, list;
        for (int round = 0; round < 3; ++round) {
            raw.push_back(bench::rawRead(db, c.sql, 1000));
            list.push_back(listFirst(db, c.sql));
        }
        const double r = bench::median(raw), l = bench::median(list);
        std::printf("%-50s primer paquete %8.1f ms, cursor 1000 filas %8.1f ms, razon %.2f\n",
                    c.what, l, r, l / r);
    }
    return 0;
}
