#include "transfer/client/transfer_control.h"

#include "runtime/messagebox.h"
#include "transfer/control/varn2.h"

namespace {

class Varn2Control : public TransferControl {
public:
    explicit Varn2Control(const std::string& installDir) : control_(installDir) { showControlMessages(control_); }
    bool SetProxyServerType(long t, const std::string& u, const std::string& p) override
    {
        return control_.SetProxyServerType(t, u, p);
    }
    bool SetProxyIPPort(const std::string& ip, long port) override { return control_.SetProxyIPPort(ip, port); }
    void SetRecTimes(long v) override { control_.SetRecTimes(v); }
    bool IsServerCanConnect(const std::string& s, long port) override { return control_.IsServerCanConnect(s, port); }
    bool AddOneFile(const std::string& src, const std::string& dest) override { return control_.AddOneFile(src, dest); }
    bool ExtraceFile(const std::string& zip, const std::string& dir, const std::string& pw) override
    {
        return control_.ExtraceFile(zip, dir, pw);
    }
    bool PostFileTo80AndSaveFile(const std::string& s, long port, const std::string& obj, const std::string& post,
                                 const std::string& save) override
    {
        return control_.PostFileTo80AndSaveFile(s, port, obj, post, save);
    }
    bool PostFileToSSLAndSaveFile(const std::string& s, long port, const std::string& obj, const std::string& post,
                                  const std::string& save) override
    {
        return control_.PostFileToSSLAndSaveFile(s, port, obj, post, save);
    }
    bool GetHttpToFile(const std::string& url, const std::string& file) override
    {
        return control_.GetHttpToFile(url, file);
    }
    bool GetSSLToFile(const std::string& s, long port, const std::string& obj, const std::string& file) override
    {
        return control_.GetSSLToFile(s, port, obj, file);
    }

private:
    Varn2 control_;
};

} // namespace

void showControlMessages(Varn2& control)
{
    control.messageHook = [](const std::string& caption, const std::string& text) {
        rt::messagebox(caption, text, rt::Icon::StopSign);
    };
}

std::unique_ptr<TransferControl> makeVarn2Control(const std::string& installDir)
{
    return std::make_unique<Varn2Control>(installDir);
}
