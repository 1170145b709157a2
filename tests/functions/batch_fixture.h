#pragma once
// The batch issuing window's test ground: the function windows' ground (a
// simulated disk with ten invoices of stock, the module's database, the
// scripted message service), invoice files written as the clerk would hand
// them over, a recording invoice editor and a result list whose lines are
// read back when it opens.
#include "functions/batch/w_plkj_plkj.h"
#include "functions/batch/w_plkj_plkj_czjg.h"
#include "functions/editor/plkj_edit.h"
#include "tests/functions/function_window_fixture.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace batchtest {

extern const char* const kCode;   // the disk's invoice code

// The GBK bytes of a UTF-8 text.
std::string gbk(const std::string& utf8);

// One invoice block with a fee line of 111.00 including tax at 11 %, whose
// fields pass every check; `change` replaces or adds header elements.
std::string block(int i, const std::map<std::string, std::string>& change = {});
// A file of `n` such blocks, block i changed by changes[i] (1-based).
std::string sampleFile(int n, const std::map<int, std::map<std::string, std::string>>& changes = {});

using Line = std::map<std::string, std::string>;   // one result line, column -> shown text

class BatchTest : public fwtest::FunctionWindowTest {
protected:
    explicit BatchTest(const simdisk::DiskSpec& spec = fwtest::stockedDisk());
    ~BatchTest() override;

    // Writes the file's bytes into the installation folder; its path.
    std::string writeFile(const std::string& name, const std::string& bytes);
    // Opens the batch window modally; `act` runs once its opening is done.
    bool withWindow(std::function<void(fifunctions::w_plkj_plkj&)> act);
    // Imports the file into the window, answering its questions.
    static void importInto(fifunctions::w_plkj_plkj& w, const std::string& path);
    // Ticks every row and issues them, answering Yes.
    void issueAll(fifunctions::w_plkj_plkj& w);

    // Imports a file of one sample invoice, lets `fault` act on the
    // tax-control disk's folder, issues the invoice and answers its list
    // row's tick afterwards ("" when the window did not open).
    std::string issueOneAfter(const std::function<void(const std::string& disk)>& fault);

    // Records the lines of a result list that has opened, then runs inResult.
    void readResult(fifunctions::w_plkj_plkj_czjg& r);

    // The lines the result list showed when it last opened, and what the
    // test does in it before it closes.
    std::vector<Line> shown;
    int resultOpenings = 0;
    std::function<void(fifunctions::w_plkj_plkj_czjg&)> inResult;
    // The parameters the editor was opened with.
    std::vector<fifunctions::str_plkj_fpmx_msg> edits;
    std::function<void(const fifunctions::str_plkj_fpmx_msg&)> inEditor;

    std::vector<std::string> column(const char* sql) { return rows(sql); }
};

} // namespace batchtest
