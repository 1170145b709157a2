#pragma once
// What the business documents share: the table of messages, the invoice-type
// code text, the two ways a request text is made (line by line, or printed
// by the XML kit), the envelope step and the file hand-off, and the walk that
// reads a reply.
#include "transfer/client/uo_internet.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fitransfer {

struct BusinessMessage {
    const char* id;
    const char* comment;
    const char* replyId;
    bool envelope;   // takes the web-service envelope step
};

// The twelve messages, by id; nullptr for an unknown id.
const BusinessMessage* businessMessage(const std::string& id);

// "5" -> "005", "1234" stays.
std::string typeCodeText(int code);

using Items = std::vector<std::pair<std::string, std::string>>;

struct RequestFrame {
    const BusinessMessage* message;
    bool withBody = true;          // body with count, skph, nsrsbh (and version)
    std::string skph, nsrsbh;
    std::optional<std::string> version;
    bool groupNumbered = true;     // group xh="1"
    Items items;
};

// Line by line: tabs, a carriage return after every line, the five special
// characters escaped in every value.
std::string textBuilt(const RequestFrame& frame);
// Printed by the XML kit with its declaration, in the given encoding name.
std::string kitBuilt(const RequestFrame& frame, const std::string& encoding);

// The envelope step (when the message takes it and the switch is on), then
// the file hand-off. True when the file was written.
bool finishRequest(uo_internet& client, const BusinessMessage& message, const std::string& filename,
                   std::string text, const std::string& nsrsbh, bool ab_tip);

// The reply walk: the reply file read (and unwrapped), the items of `names`
// plus returnCode and returnMessage taken from the reply's body/group/data
// (bodies for skph and nsrsbh only when matchBody) or from a RESPONES reply.
// False when the file was not read or the envelope refused; `values` then
// holds what the envelope gave for returnCode and returnMessage.
struct ReplyQuery {
    const BusinessMessage* message;
    std::vector<std::string> names;
    bool matchBody = true;
    std::string skph, nsrsbh;
};
bool readReply(uo_internet& client, const std::string& filename, const ReplyQuery& query,
               std::map<std::string, std::string>& values, bool ab_tip);

// The run time's integer of a text: 0 when it is empty or no number.
long numberOf(const std::string& text);

// What an empty or unreadable "fplx_dm" of a reply becomes: no invoice type
// has it, so the type check of a transaction always fails on it.
inline constexpr int kNoInvoiceType = -1;
int typeCodeOf(const std::string& text);

// readReply for the readers of the business replies: on a refused envelope
// the code and message it carried go to the caller; on an unread file the
// caller's values stay as they were.
bool readReplyInto(uo_internet& client, const std::string& filename, const ReplyQuery& query,
                   std::map<std::string, std::string>& values, std::string& as_returncode,
                   std::string& as_returnmessage, bool ab_tip);

} // namespace fitransfer
