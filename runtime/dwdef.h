#pragma once
// The definition of a data window: its columns, its select and update rules, and
// its layout. Every d_ object of the system is declared once as constant data of
// this shape and interpreted by DataStore (rows), the grid control and the print
// renderer, so nothing here knows about widgets.
//
// Declaring one (aggregate initialisation with designated initialisers, or the
// small chaining helpers on ColumnDef/ObjectDef):
//
//   const rt::DataWindowDef d_example{
//       .name = "d_example",
//       .columns = {
//           rt::ColumnDef::text("kpfdm", 40).db("tn000201.kpfdm").asKey(),
//           rt::ColumnDef::decimal("sycs", 4).db("tn000201.sycs"),
//       },
//       .select = "SELECT kpfdm, sycs FROM tn000201 WHERE kpfdm = ?",
//       .arguments = {{"as_kpfdm", rt::ColType::String}},
//       .updateTable = "tn000201",
//   };
//
// Layout positions are in the run time's layout units: across, 32/7 units make one
// pixel at 96 dpi (one unit = 7/3072 inch); down, 4 units make one pixel (one unit =
// 1/384 inch). The helpers at the end convert.
#include "runtime/value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// How a column is edited and shown in a grid or form.
enum class EditStyle {
    Edit,        // plain edit box (limit, case, auto scroll)
    EditMask,    // edit with a mask ("####-##-##", "!!!!")
    MultiLine,   // multi-line edit
    CheckBox,    // on/off values
    CodeTable,   // drop-down list box of display/data pairs
    RadioButtons,// display/data pairs shown as buttons
    DropDownDW,  // drop-down data window: a child definition with display and data columns
};

// One display/data pair of a code table, e.g. {"含税", "1"}.
struct CodeEntry {
    std::string display{};
    std::string data{};
};

struct EditDef {
    EditStyle style = EditStyle::Edit;
    int limit = 0;                   // characters; 0 = no limit
    std::string mask{};                // EditMask
    bool autoHScroll = true;
    bool upperCase = false;          // "case upper"
    bool password = false;
    bool displayOnly = false;
    // CheckBox
    std::string checkText{};           // caption beside the box
    Value onValue{};                   // data of the ticked state
    Value offValue{};                  // data of the unticked state
    // CodeTable / RadioButtons
    std::vector<CodeEntry> codeTable{};
    bool allowEdit = false;          // the list accepts typed text too
    // DropDownDW
    std::string dddwName{};            // name of the child definition (see registerDef)
    std::string dddwDisplayColumn{};
    std::string dddwDataColumn{};
    int dddwWidthPercent = 100;      // width of the dropped list relative to the column
    bool dddwVScroll = true;
};

struct ColumnDef {
    std::string name{};
    ColType type = ColType::String;
    int length = 0;                  // text length limit / display width in characters
    int decimals = 0;                // digits after the point of decimal columns
    Value initial{};                   // value of a new row (null when unset)
    std::string dbName{};              // "table.column" in the select; empty for external columns
    bool updatable = true;           // written by update() when dbName is of the update table
    bool key = false;                // part of the update where clause
    std::string computed{};            // expression of a computed column (not stored, not updated)
    EditDef edit{};
    std::string format{};              // display format ("#,##0.00", "yyyy-mm-dd")
    bool protect = false;
    bool visible = true;
    int tabOrder = 0;                // 0 = not reached with the tab key
    std::string headerText{};          // text of the heading object <name>_t when one is generated

    // Helpers so that long tables of columns stay readable.
    static ColumnDef text(std::string n, int len) { ColumnDef c; c.name = std::move(n); c.type = ColType::String; c.length = len; return c; }
    static ColumnDef decimal(std::string n, int dec) { ColumnDef c; c.name = std::move(n); c.type = ColType::Decimal; c.decimals = dec; return c; }
    static ColumnDef integer(std::string n) { ColumnDef c; c.name = std::move(n); c.type = ColType::Long; return c; }
    static ColumnDef number(std::string n) { ColumnDef c; c.name = std::move(n); c.type = ColType::Number; return c; }
    static ColumnDef date(std::string n) { ColumnDef c; c.name = std::move(n); c.type = ColType::Date; return c; }
    static ColumnDef datetime(std::string n) { ColumnDef c; c.name = std::move(n); c.type = ColType::DateTime; return c; }
    static ColumnDef time(std::string n) { ColumnDef c; c.name = std::move(n); c.type = ColType::Time; return c; }
    static ColumnDef compute(std::string n, ColType t, std::string expr) { ColumnDef c; c.name = std::move(n); c.type = t; c.computed = std::move(expr); c.updatable = false; return c; }

    ColumnDef& db(std::string n) { dbName = std::move(n); return *this; }
    ColumnDef& asKey() { key = true; return *this; }
    ColumnDef& readOnly() { updatable = false; return *this; }
    ColumnDef& init(Value v) { initial = std::move(v); return *this; }
    ColumnDef& fmt(std::string f) { format = std::move(f); return *this; }
    ColumnDef& protectedCol() { protect = true; return *this; }
    ColumnDef& hidden() { visible = false; return *this; }
    ColumnDef& tab(int order) { tabOrder = order; return *this; }
    ColumnDef& header(std::string t) { headerText = std::move(t); return *this; }
    ColumnDef& limit(int n) { edit.limit = n; return *this; }
    ColumnDef& masked(std::string m) { edit.style = EditStyle::EditMask; edit.mask = std::move(m); return *this; }
    ColumnDef& multiLine() { edit.style = EditStyle::MultiLine; return *this; }
    ColumnDef& checkBox(Value on, Value off, std::string caption = {}) {
        edit.style = EditStyle::CheckBox; edit.onValue = std::move(on); edit.offValue = std::move(off);
        edit.checkText = std::move(caption); return *this;
    }
    ColumnDef& codes(std::vector<CodeEntry> table, bool allowEditing = false) {
        edit.style = EditStyle::CodeTable; edit.codeTable = std::move(table); edit.allowEdit = allowEditing; return *this;
    }
    ColumnDef& dddw(std::string child, std::string displayCol, std::string dataCol, bool allowEditing = false) {
        edit.style = EditStyle::DropDownDW; edit.dddwName = std::move(child);
        edit.dddwDisplayColumn = std::move(displayCol); edit.dddwDataColumn = std::move(dataCol);
        edit.allowEdit = allowEditing; return *this;
    }
    // "table" part and "column" part of dbName ("col" alone when it has no table).
    std::string dbTable() const;
    std::string dbColumn() const;
};

// A typed retrieval argument, bound in order to the select's '?' placeholders.
struct ArgumentDef {
    std::string name{};
    ColType type = ColType::String;
};

enum class Presentation { Grid, Tabular, Freeform, Label, Graph, Crosstab, Composite };

// How update() writes a changed key: in place (update ... set key = new where key =
// original) or by deleting the old row and inserting the new one.
enum class KeyUpdate { InPlace, DeleteThenInsert };

// Band names as the run time's Band property answers them: "header", "detail",
// "summary", "footer", "header.1" / "trailer.1" for group level 1 and so on.
struct BandDef {
    std::string name = "detail";
    int height = 0;                  // layout units down
    std::string color{};               // background, empty = default
};

struct GroupDef {
    int level = 1;
    std::vector<std::string> columns{}; // a new group starts when one of these changes
    bool newPage = false;
    bool resetPageCount = false;
};

enum class ObjectKind { Column, Text, Compute, Line, Rectangle, RoundRectangle, Ellipse, Picture, GroupBox, Report };
enum class Align { Left, Center, Right, Justify };
// 0 none, 1 shadow box, 2 box, 3 resize, 4 underline, 5 3D lowered, 6 3D raised.
enum class Border { None = 0, ShadowBox = 1, Box = 2, Resize = 3, Underline = 4, Lowered = 5, Raised = 6 };

struct FontDef {
    std::string face = "宋体";
    int size = 9;                    // points
    int weight = 400;                // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

// One object of the layout. For a Line, (x, y) is the first end and (x2, y2) the
// other; for everything else (x, y, width, height) is the box.
struct ObjectDef {
    ObjectKind kind = ObjectKind::Text;
    std::string name{};                // columns: the column name; headings: "<col>_t"
    std::string band = "detail";
    int x = 0, y = 0, width = 0, height = 0;
    int x2 = 0, y2 = 0;              // lines only
    FontDef font{};
    Align align = Align::Left;
    Border border = Border::None;
    std::string borderExpr{};          // expression deciding the border per row, empty = `border`
    bool visible = true;
    std::string visibleExpr{};         // expression deciding visibility per row, empty = always
    std::string text{};                // Text, GroupBox caption
    std::string expression{};          // Compute
    std::string picture{};             // Picture / bitmap file, relative to the installation
    std::string format{};              // display format of a Compute or Column object
    std::string color{};               // text colour: the run time's number ("33554432") or "#rrggbb"
    std::string background{};
    int penWidth = 1;                // Line, Rectangle
    std::string report{};              // Report (nested definition name)
    // A Text drawn and clicked as a push button (a caption on the button face,
    // raised); a click raises clicked and then buttonclicked with its name.
    bool pushButton = false;

    // An object of `kind` on `band` in the box (x, y, w, h); the factories below start from it.
    static ObjectDef placed(ObjectKind kind, std::string n, std::string band, int x, int y, int w, int h) {
        ObjectDef o; o.kind = kind; o.name = std::move(n); o.band = std::move(band);
        o.x = x; o.y = y; o.width = w; o.height = h; return o;
    }
    static ObjectDef label(std::string n, std::string band, std::string caption, int x, int y, int w, int h) {
        ObjectDef o = placed(ObjectKind::Text, std::move(n), std::move(band), x, y, w, h); o.text = std::move(caption); return o;
    }
    static ObjectDef column(std::string col, std::string band, int x, int y, int w, int h) {
        return placed(ObjectKind::Column, std::move(col), std::move(band), x, y, w, h);
    }
    static ObjectDef compute(std::string n, std::string band, std::string expr, int x, int y, int w, int h) {
        ObjectDef o = placed(ObjectKind::Compute, std::move(n), std::move(band), x, y, w, h); o.expression = std::move(expr); return o;
    }
    static ObjectDef button(std::string n, std::string band, std::string caption, int x, int y, int w, int h) {
        ObjectDef o = label(std::move(n), std::move(band), std::move(caption), x, y, w, h);
        o.pushButton = true; o.align = Align::Center; o.border = Border::Raised; o.background = "67108864"; return o;
    }
    static ObjectDef line(std::string n, std::string band, int x1, int y1, int x2, int y2) {
        ObjectDef o = placed(ObjectKind::Line, std::move(n), std::move(band), x1, y1, 0, 0); o.x2 = x2; o.y2 = y2; return o;
    }
    static ObjectDef rect(std::string n, std::string band, int x, int y, int w, int h) {
        return placed(ObjectKind::Rectangle, std::move(n), std::move(band), x, y, w, h);
    }
    static ObjectDef bitmap(std::string n, std::string band, std::string file, int x, int y, int w, int h) {
        ObjectDef o = placed(ObjectKind::Picture, std::move(n), std::move(band), x, y, w, h); o.picture = std::move(file); return o;
    }
    ObjectDef& withFont(FontDef f) { font = std::move(f); return *this; }
    ObjectDef& aligned(Align a) { align = a; return *this; }
    ObjectDef& bordered(Border b) { border = b; return *this; }
    ObjectDef& bold() { font.weight = 700; return *this; }
    ObjectDef& sized(int points) { font.size = points; return *this; }
    ObjectDef& hidden() { visible = false; return *this; }
};

enum class Orientation { Default = 0, Landscape = 1, Portrait = 2 };

// Paper sizes by the Windows paper numbers 1 to 41 (9 A4, 8 A3, 11 A5, 12 B4),
// 0 for the printer's own default paper, 256 custom.
struct PrintDef {
    std::string documentName{};
    Orientation orientation = Orientation::Default;
    int paperSize = 0;
    int customWidth = 0;             // custom paper, millimetres * 10 (used when paperSize is 256)
    int customHeight = 0;
    int marginLeft = 0;              // layout units
    int marginRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    int copies = 1;
    bool preview = false;
    bool canUseDefaultPrinter = true;
};

struct DataWindowDef {
    std::string name{};
    std::vector<ColumnDef> columns{};

    // Retrieval: a select with '?' placeholders bound to the arguments in order.
    // An empty select means external columns only: rows come from insertrow/rowscopy.
    std::string select{};
    std::vector<ArgumentDef> arguments{};

    // Update: table written by update(); key columns and updatable columns come from
    // the column definitions. Empty table = not updatable.
    std::string updateTable{};
    KeyUpdate keyUpdate = KeyUpdate::InPlace;

    Presentation presentation = Presentation::Grid;
    std::vector<BandDef> bands{};      // when empty: header, detail, summary, footer of height 0
    std::vector<GroupDef> groups{};
    std::vector<ObjectDef> objects{};
    PrintDef print{};
    std::string background{};        // layout background colour, empty = white
    int unitsPerInch = 0;            // 0 = the run time's layout units (see above)
    std::string sortSpec{};            // initial sort ("col A, col2 D")
    std::string filterSpec{};          // initial filter (expression text, a constant)

    // Column index (0-based) by name, case-insensitive; -1 when absent.
    int columnIndex(std::string_view col) const;
    const ObjectDef* findObject(std::string_view objName) const;
    ObjectDef* findObject(std::string_view objName);
    const BandDef* findBand(std::string_view band) const;
    bool isKeyed() const;            // has an update table and at least one key column
};

using DataWindowDefPtr = std::shared_ptr<const DataWindowDef>;

// Definitions are registered once by name so that a drop-down column can find its
// child definition and a store can be given a definition by name ("dataobject").
void registerDef(DataWindowDefPtr def);
DataWindowDefPtr findDef(std::string_view name);
inline DataWindowDefPtr makeDef(DataWindowDef def) { return std::make_shared<const DataWindowDef>(std::move(def)); }

// Layout-unit conversions (96 dpi pixels and inches).
inline double unitsToPixelsX(double u) { return u * 7.0 / 32.0; }
inline double unitsToPixelsY(double u) { return u / 4.0; }
inline double pixelsToUnitsX(double px) { return px * 32.0 / 7.0; }
inline double pixelsToUnitsY(double px) { return px * 4.0; }
inline double unitsToInchesX(double u) { return u * 7.0 / 3072.0; }
inline double unitsToInchesY(double u) { return u / 384.0; }

// Case-insensitive ASCII name comparison used for column and object names.
bool sameName(std::string_view a, std::string_view b);

} // namespace rt
