#pragma once
// The module parameter string: what the frame hands a module program at its
// start (device number, tax application, device PIN, invoice-type code, user
// name, and a block with the module code and its parameter).
//
// Every value travels as a length field and the value. A length field is four
// characters: the decimal length, left-aligned, blank-padded. The whole
// string is its own length field followed by the fields. Every length counts
// the bytes of the value's GBK form, so the frame's writer and the module's
// reader must both count that way; both live here.
//
// The string holds the device PIN: it is never logged, shown or put on a
// command line. Texts in memory are UTF-8; the pipe between the programs
// carries the GBK bytes.
#include <optional>
#include <string>
#include <string_view>

namespace fiinvoice {

struct ModuleParams {
    std::string skpbh;       // device number
    std::string swyy;        // tax application, decimal text
    std::string passwd;      // device PIN
    std::string fpbm;        // invoice-type code, decimal text
    std::string yhmc;        // user name
    std::string classname;   // module code, e.g. "00010001"
    std::string classparam;  // module parameter, often empty

    // Overwrites the PIN before the memory is given back.
    void wipePin();
};

// Why a string was refused; the reader shows nothing, the program only ends.
enum class ParamRefusal {
    None,
    TooShort,        // fewer than 24 bytes
    LengthMismatch,  // the outer length field plus 4 is not the byte length
    NotText,         // bytes that are not GBK text (or a cut inside a character)
};

const char* refusalText(ParamRefusal r);

// The length field of a value of n bytes: "12  ", "0   ", "1234".
std::string lengthField(std::size_t nBytes);

// Writer (the frame's side). UTF-8 in; the result is UTF-8 whose length
// fields count GBK bytes. Values are taken as they are. A value that GBK
// cannot hold throws rt::EncodingError.
std::string formatModuleParams(const ModuleParams& p);
// The same string as the GBK bytes that go down the pipe.
std::string formatModuleParamsGbk(const ModuleParams& p);

// Reader (the module's side) over the GBK bytes of the pipe. Refuses a string
// shorter than 24 bytes or whose outer length field does not match; a field
// whose length runs past the end takes what is left and later fields stay
// empty; a module block length of 0 reads no module code, of 1 the module
// code alone, of 2 or more the code and the parameter. A length field that is
// not a number counts as 0.
struct ParseResult {
    ParamRefusal refusal = ParamRefusal::None;
    ModuleParams params;
    bool ok() const { return refusal == ParamRefusal::None; }
};
ParseResult parseModuleParamsGbk(std::string_view gbkBytes);
// The same over UTF-8 text (converted to GBK first; text GBK cannot hold is refused).
ParseResult parseModuleParams(std::string_view utf8);

// Reads the parameter string from the pipe `fd` (the module program's
// standard input) to its end: the GBK bytes, without a trailing line break.
// A terminal gives "" (nobody handed a string over); reading stops past the
// longest string a writer can produce (the reader then refuses it).
std::string readModuleParamsPipe(int fd);

// The two numeric fields (tax application, invoice type) as integers:
// blanks around decimal digits (an optional sign) give the number; anything
// else (an empty field too), or a number outside the 16-bit range, is no
// number (nullopt). The module refuses a parameter string whose numeric
// field is no number rather than work on a device selection of 0.
std::optional<int> fieldInteger(std::string_view s);
// The run time's integer(text): fieldInteger, or 0 when that is no number.
int fieldToInteger(std::string_view s);

} // namespace fiinvoice
