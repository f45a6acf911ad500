#pragma once

#include "db/PostingSupport.h"
#include "platform/PageExport.h"
#include "support/TestInstallation.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qv::test {

// One data item of a test format; the others take the defaults of a new item.
struct ItemSpec {
    QString key;
    int x;
    int y;
    QString repite = "N";
    QString liquida = "N";
    QString posyvar = "N";
    std::optional<int> ini = 1;
    std::optional<int> longitud = {};
    QString formato = {};
};

// One fixed element of a test format.
struct ElementSpec {
    QString tipo;
    int x;
    int y;
    int dx = 0;
    int dy = 0;
    QString cadena = {};
    QString liquida = "N";
};

// A test format on letter paper (X factor 0.0057, Y factor 0.0055) in Arial 10.
struct FormatSpec {
    int tido;
    QString prefix;
    std::optional<int> rows = 10;
    QString pages = "S";
    int spacing = 20;
    QString printer = {};
    std::optional<QString> width = QString("8.5");
    std::optional<QString> height = QString("11");
    std::vector<ItemSpec> items = {};
    std::vector<ElementSpec> elements = {};
};

// A demo company for print tests: documents and their posting lines written with SQL,
// formats replaced by test formats, and the print windows run with what they draw kept.
class PrintCompany : public PostingCompany {
public:
    explicit PrintCompany(TestInstallation& inst) : PostingCompany(inst) {}

    // Replaces the format of the kind and prefix.
    void replaceFormat(const FormatSpec& plan);
    // A posting record of the document with `lines` lines on accounts L01, L02, ...
    void addPosting(int kind, int id, int lines);
};

// What a print window drew and where it went.
struct PrintRun {
    std::optional<PageDocument> document;
    std::optional<OutputOptions> options;
    int outputs = 0;
    bool closed = false; // the window closed itself after F2
};

// Creates the print window of `kind` on document `id` (through the kind's slot) and
// presses F2 once.
PrintRun printWindow(AppContext& app, int kind, int id);

} // namespace qv::test
