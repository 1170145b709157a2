#pragma once
// Message boxes go through one installed service, so that windows run headless
// in tests: the Qt dialog in the programs, ScriptedMessageService in tests.
//
// The answer is the number of the button pressed, counted from 1 in the order
// of the button set: OK 1; OK/Cancel 1/2; Yes/No 1/2; Yes/No/Cancel 1/2/3;
// Retry/Cancel 1/2; Abort/Retry/Ignore 1/2/3.
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace rt {

enum class Icon { Information, Exclamation, StopSign, Question, None };
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

// Number of buttons in a set (OK 1 ... YesNoCancel 3).
int buttonCount(Buttons b);

struct MessageRequest {
    std::string title;
    std::string text;
    Icon icon = Icon::Information;
    Buttons buttons = Buttons::OK;
    int defaultButton = 1;

    bool operator==(const MessageRequest&) const = default;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows the message and answers the button pressed (1-based).
    virtual int show(const MessageRequest& request) = 0;
};

// Installs the program's service (not owned; null reinstalls the fallback).
// The fallback writes the message to stderr and answers the default button.
void setMessageService(MessageService* service);
MessageService* messageService();

// Installs a service for the life of the scope, then puts the previous one back.
class ScopedMessageService {
public:
    explicit ScopedMessageService(MessageService& service);
    ~ScopedMessageService();
    ScopedMessageService(const ScopedMessageService&) = delete;
    ScopedMessageService& operator=(const ScopedMessageService&) = delete;

private:
    MessageService* previous_;
};

// The run time's messagebox(title, text, icon, buttons, default). A default
// button outside the set counts as button 1.
int messagebox(const std::string& title, const std::string& text, Icon icon = Icon::Information,
               Buttons buttons = Buttons::OK, int defaultButton = 1);

// For tests: records every message and answers from a queue of canned
// answers; with the queue empty it answers defaultAnswer(), or the message's
// own default button when that is 0. Messages are shown on the GUI thread
// only, so it records without a lock.
class ScriptedMessageService : public MessageService {
public:
    int show(const MessageRequest& request) override;

    void queueAnswer(int button);
    void queueAnswers(std::initializer_list<int> buttons);
    void setDefaultAnswer(int button);   // 0 = the message's default button
    int defaultAnswer() const;

    std::vector<MessageRequest> calls() const;
    std::size_t callCount() const;
    MessageRequest lastCall() const;     // an empty request when there was none
    void clear();                        // forgets calls and queued answers

private:
    std::vector<MessageRequest> calls_;
    std::deque<int> answers_;
    int defaultAnswer_ = 0;
};

} // namespace rt
