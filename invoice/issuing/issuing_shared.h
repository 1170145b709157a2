#pragma once
// What every window that edits one invoice on the invoice form shares: the
// single-issuing windows and the batch invoice editor. Lookup lists and their
// drop-down children, the device readers, the narrowing of the lists as the
// clerk types, the catalogue pickers, the amounts of the invoice and their
// check. The windows keep their own names for these steps and call them here,
// so the two roads cannot drift apart.
#include "invoice/invoice_field_check.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/datetime.h"
#include "runtime/decimal.h"
#include "runtime/gui/datawindow.h"
#include "runtime/gui/window.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_datastore.h"

class nvo_skpcmd_inherit;

#include <functional>
#include <optional>
#include <string>

namespace fiinvoice {

// "###,##0.00": thousands grouped, two decimals, a leading minus.
std::string moneyText(const rt::Decimal& amount);

// One fee line split at a tax rate given as a fraction: an amount that
// includes tax is divided, one that excludes it gets the tax added; the
// rounded figure is rounded to cents, halves away from zero, and the other
// follows from it so that withoutTax + tax = withTax exactly.
struct LineAmounts {
    rt::Decimal withoutTax, tax, withTax;
};
LineAmounts splitLine(const rt::Decimal& amount, bool includesTax, const rt::Decimal& rate);

// ---- lookup lists and drop-down children --------------------------------------

// The drop-down children of the form: the header's rate and party columns
// and the fee list's item name.
struct LookupChildren {
    rt::DataStore*& slv;
    rt::DataStore*& shrmc;
    rt::DataStore*& shrdm;
    rt::DataStore*& fhrmc;
    rt::DataStore*& fhrdm;
    rt::DataStore*& spfmc;
    rt::DataStore*& spfdm;
    rt::DataStore*& qtxm1;
};
// Fetches each child and binds it to the shared transaction; "读取数据失败！"
// and false at the first that cannot be had.
bool getLookupChildren(rt::DataWindow& header, rt::DataWindow& fees, const LookupChildren& c);
// Points the window at the module's shared rate, taxpayer and fee-item
// lists and lets the drop-down children show them; the receiving party's
// children show `spf`.
void shareLookupLists(rt::DataStore*& slv, rt::DataStore*& nsr, rt::DataStore*& qtxm1, rt::DataStore& spf,
                      const LookupChildren& c);
// Loads the shared taxpayer and fee-item lists of the issuing unit; a list
// that cannot be read is reported, and the opening goes on.
bool initialLookupLists(nvo_datastore& lists, const std::string& dkdwdm);
// Lifts whatever filter typed text left on the shared lists.
void resetLookupFilters(nvo_datastore& lists);
// Narrows the shared taxpayer list by `column` containing `text` (sorted by code).
void filterTaxpayers(nvo_datastore& lists, const std::string& column, const std::string& text);
// Narrows the shared fee-item list by initials containing `text`.
void filterFeeItems(nvo_datastore& lists, const std::string& text, const std::string& sortColumn);

// ---- the form --------------------------------------------------------------------

// The form and the item list lie on the window without a frame, so that
// together they read as one invoice; never a horizontal bar, a vertical one
// always with `verticalBar`, else never.
void withoutBorder(rt::DataWindow& dw, bool verticalBar);
// The invoice face shown whole in a control of its size keeps the control's
// frame and never scrolls: a bar would cover the form's bottom row.
void withoutScrollBars(rt::DataWindow& dw);

// ---- entry on the form ----------------------------------------------------------

// A header drop-down opens: the party lists narrowed to what the cell holds,
// the receiving-party list made of consignee and consignor.
void headerDropDown(rt::DataWindow& header, nvo_datastore& lists, const nvo_auxifunc& aux, rt::DataStore* spf);
// The fee list's drop-down opens on the item name.
void feeDropDown(rt::DataWindow& fees, nvo_datastore& lists);
// A party's name or id changed: the other half completed from the first row of
// its list (as filtered now) whose name or id equals the value. Nothing when
// `column` names no party. The carrier is looked up in the taxpayer list only
// where the form offers it (`withCarrier`).
void completeParty(rt::DataWindow& header, long row, const std::string& column, const std::string& data,
                   rt::DataStore* nsr, rt::DataStore* spf, bool withCarrier = false);
// The party a header picker button fills; none for any other object.
struct PartyColumns {
    const char* name;
    const char* id;
};
std::optional<PartyColumns> pickerParty(const std::string& object);
// The fee list's answer to a value its column refused (a letter typed into
// an amount): the amount is told as the invoice check tells it, and the
// field keeps what it had. Always 1, no message of the run time's own.
long refuseTypedFeeValue(const std::string& column);
// Opens the catalogue `className` over `window` (which stays shown, blocked
// until the catalogue closes) to pick with `parm`; true when the clerk
// confirmed one choice.
bool pickFromCatalogue(rt::Window& window, const char* className, const std::string& parm);
// The fee-item catalogue's picking parameter for the module's first fee list.
std::string feeItemPickerParam();
// Sends the clerk to a cell: row 0 only focuses the data window.
void focusCell(rt::DataWindow& dw, long row, const std::string& column);
// Puts a text into a text object of a data window.
void setObjectText(rt::DataWindow& dw, const char* object, const std::string& text);
// The last fee line with a name or an amount, 0 for none. An amount counts
// when above zero, or with `anyNonZero` when it is not zero.
long lastFilledFeeRow(rt::DataWindow& fees, bool anyNonZero);
// Takes what is typed into the fee and cargo lists, then counts the filled
// fee lines as lastFilledFeeRow does; the cargo lines count as none.
void countItemRows(rt::DataWindow& fees, long& feeRows, rt::DataWindow& cargo, long& cargoRows, bool anyNonZero);
// A field the checks refused: its message (when there is one) in a box, then
// either the form locked by `lockForm` (`stop`) or the clerk sent to the cell.
void refuseField(rt::DataWindow& dw, long row, const std::string& column, std::optional<bool> stop,
                 const std::string& message, const std::function<void()>& lockForm);
// Every item row takes the invoice's code and number and its place as xh.
void stampItemRows(rt::DataWindow& items, const std::string& jddm, const std::string& jdhm);
// The module's text widths as the edit limits of the header's and the fee
// list's free-text cells, so that the clerk cannot type past them.
void applyFieldEditLimits(rt::DataWindow& header, rt::DataWindow& fees);

// ---- device readers -------------------------------------------------------------

bool readDeviceClock(nvo_fpmx2skp_ancestor& device, rt::DateTime& date, rt::DateTime& time);
// The device's tax rates into the shared rate list.
bool readDeviceRates(nvo_fpmx2skp_inherit& device);
// The monitoring data: issuing end date and the three amount limits, the
// negative days' allowance.
bool readMonitoring(nvo_fpmx2skp_ancestor& device, rt::DateTime& kpzzrq, rt::Decimal& dzfpkpjexe,
                    rt::Decimal& zcfpljjexe, rt::Decimal& tpljjexe, long& tpxdts);
// The period's cumulative positive and negative amounts of the issuing unit.
bool readPeriodTotals(const std::string& dkdwdm, rt::Decimal& zsfpje, rt::Decimal& fsfpje);
// Reads the limits and the clock and refuses the issuing end date itself
// ("当前日期已经超过开票终止日期…"); false after a message.
bool checkIssuingEndDate(nvo_fpmx2skp_ancestor& device, rt::DateTime& skpdate, rt::DateTime& kpzzrq,
                         rt::Decimal& dzfpkpjexe, rt::Decimal& zcfpljjexe, rt::Decimal& tpljjexe, long& tpxdts);
// The period's cumulative positive and negative amounts out of the disk's
// summary (characters 1-12 and 73-84, hexadecimal fen); false for a short or
// damaged summary, which is no total of zero.
extern const char* const kPeriodTotalsFault;
bool periodTotals(nvo_skpcmd_inherit& session, const std::string& cursum, rt::Decimal& positive,
                  rt::Decimal& negative);
// The issuing end date itself is refused: the day before is the last day to issue.
extern const char* const kPastIssuingEnd;
bool pastIssuingEnd(const rt::DateTime& day, const rt::DateTime& end);
// Why a number in that state on the disk cannot be issued; none for a blank
// number ("10").
std::optional<std::string> numberStateRefusal(const std::string& status, const std::string& code,
                                              const std::string& number);
// Tells the clerk that the disk's enterprise data name another disk number
// than the module's (the enterprise read answered -1).
void tellForeignDisk();

// ---- amounts ----------------------------------------------------------------------

// The amounts of one invoice held in data stores (its header row `row`):
// every fee line's flag becomes "0" or "1", a missing amount 0 and a negative
// one its size, each line gets its net in bhsje, and the header gets xmje1,
// hjje, se and jshj times `sign`. Nothing is written, and nullopt comes back,
// when the rate is missing or negative. Only the lines are rounded.
struct InvoiceTotals {
    rt::Decimal hjje, se, jshj;
};
std::optional<InvoiceTotals> calculateStoreAmounts(rt::DataStore& header, long row, rt::DataStore& fees, int sign);
// The stored header totals against a recomputation from the fee lines,
// writing nothing; the first that differs. With `sameFlags` every line must
// carry line 1's flag (a missing one never differs).
enum class TotalsFault { None, NoRate, MixedFlags, Hjje, Se, Jshj };
TotalsFault compareStoreTotals(const rt::DataStore& header, long row, const rt::DataStore& fees, bool sameFlags,
                               bool missingAgrees);

// Totals, tax and the amount in words of the header from the fee lines,
// the totals stored with `sign`; false (nothing written) when the rate is
// missing or negative. With `gb_test` the flag of fee row `flagRow` (row 1
// for 0 or below) goes to every row.
bool calculateInvoiceAmounts(rt::DataWindow& header, rt::DataWindow& fees, rt::DataWindow& goods, long flagRow,
                             int sign, const nvo_auxifunc& aux);

// Why the stored totals do not follow from the fee lines.
struct AmountFault {
    bool silent = false;      // a missing or negative rate: no message
    std::string column;       // the fee list's column to put the clerk in
    std::string message;
};
// The header's totals against the fee lines; none when they agree. A header
// total that is not there agrees when `missingAgrees`, else it differs.
std::optional<AmountFault> checkInvoiceAmounts(rt::DataWindow& header, rt::DataWindow& fees, rt::DataWindow& goods,
                                               bool missingAgrees);
// Takes what the clerk was typing into the three lists, then holds the form
// to a header row and to one up to the module's most fee and goods lines;
// false after telling the clerk.
bool checkFormRows(rt::DataWindow& header, rt::DataWindow& fees, long feeRows, rt::DataWindow& goods,
                   long goodsRows);
// The header's rate is one of the rates in `rates`, compared as numbers.
bool rateAllowed(rt::DataWindow& header, const rt::DataStore* rates);
// The field rules over the form's current header row and fee lines
// 1..feeRows, held to the module's text widths and issue kind, once the
// three lists have taken what the clerk was typing. `checkStamp` as in
// FieldCheckInput.
std::optional<FieldFailure> checkFormFields(rt::DataWindow& header, rt::DataWindow& fees, long feeRows,
                                            rt::DataWindow& goods, const std::string& fpbz, int sign, int lenTpdm,
                                            int lenTphm, const rt::Decimal& jeMax, const nvo_auxifunc& aux,
                                            bool checkStamp);
// The list a field failure puts the clerk in.
rt::DataWindow& failureList(const FieldFailure& f, rt::DataWindow& header, rt::DataWindow& fees);

} // namespace fiinvoice
