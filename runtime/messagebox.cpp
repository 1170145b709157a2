#include "runtime/messagebox.h"

#include <atomic>
#include <cstdio>

namespace rt {

namespace {

const char* iconName(Icon i)
{
    switch (i) {
    case Icon::Information: return "information";
    case Icon::Exclamation: return "exclamation";
    case Icon::StopSign: return "stop";
    case Icon::Question: return "question";
    case Icon::None: break;
    }
    return "none";
}

// Programs without a window system (tools, tests that forgot to install a
// service) still get an answer and leave a trace of what they would have asked.
class StderrMessageService : public MessageService {
public:
    int show(const MessageRequest& r) override
    {
        std::fprintf(stderr, "[%s] %s: %s\n", iconName(r.icon), r.title.c_str(), r.text.c_str());
        return r.defaultButton;
    }
};

StderrMessageService g_fallback;
std::atomic<MessageService*> g_service{nullptr};

} // namespace

int buttonCount(Buttons b)
{
    switch (b) {
    case Buttons::OK: return 1;
    case Buttons::OKCancel:
    case Buttons::YesNo:
    case Buttons::RetryCancel: return 2;
    case Buttons::YesNoCancel:
    case Buttons::AbortRetryIgnore: return 3;
    }
    return 1;
}

void setMessageService(MessageService* service) { g_service.store(service); }

MessageService* messageService()
{
    MessageService* s = g_service.load();
    return s ? s : &g_fallback;
}

ScopedMessageService::ScopedMessageService(MessageService& service) : previous_(g_service.load())
{
    setMessageService(&service);
}

ScopedMessageService::~ScopedMessageService() { setMessageService(previous_); }

int messagebox(const std::string& title, const std::string& text, Icon icon, Buttons buttons, int defaultButton)
{
    MessageRequest r;
    r.title = title;
    r.text = text;
    r.icon = icon;
    r.buttons = buttons;
    r.defaultButton = (defaultButton >= 1 && defaultButton <= buttonCount(buttons)) ? defaultButton : 1;
    return messageService()->show(r);
}

int ScriptedMessageService::show(const MessageRequest& request)
{
    calls_.push_back(request);
    if (!answers_.empty()) {
        int a = answers_.front();
        answers_.pop_front();
        return a;
    }
    return defaultAnswer_ != 0 ? defaultAnswer_ : request.defaultButton;
}

void ScriptedMessageService::queueAnswer(int button)
{
    answers_.push_back(button);
}

void ScriptedMessageService::queueAnswers(std::initializer_list<int> buttons)
{
    answers_.insert(answers_.end(), buttons.begin(), buttons.end());
}

void ScriptedMessageService::setDefaultAnswer(int button)
{
    defaultAnswer_ = button;
}

int ScriptedMessageService::defaultAnswer() const
{
    return defaultAnswer_;
}

std::vector<MessageRequest> ScriptedMessageService::calls() const
{
    return calls_;
}

std::size_t ScriptedMessageService::callCount() const
{
    return calls_.size();
}

MessageRequest ScriptedMessageService::lastCall() const
{
    return calls_.empty() ? MessageRequest{} : calls_.back();
}

void ScriptedMessageService::clear()
{
    calls_.clear();
    answers_.clear();
}

} // namespace rt
