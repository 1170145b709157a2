#pragma once
// The hosted zip-and-transfer control as the transfer client calls it: one
// virtual per method of the control, so that a test may stand in for it and
// record the calls. makeVarn2Control gives the real control.
#include <memory>
#include <string>

class TransferControl {
public:
    virtual ~TransferControl() = default;
    virtual bool SetProxyServerType(long iConnType, const std::string& strUserName, const std::string& strPassword) = 0;
    virtual bool SetProxyIPPort(const std::string& szProxyIP, long lProxyPort) = 0;
    virtual void SetRecTimes(long nNewValue) = 0;
    virtual bool IsServerCanConnect(const std::string& strServer, long lPort) = 0;
    virtual bool AddOneFile(const std::string& szSurFileName, const std::string& szDestFileName) = 0;
    virtual bool ExtraceFile(const std::string& szZipFile, const std::string& szDestDir,
                             const std::string& szPassWord) = 0;
    virtual bool PostFileTo80AndSaveFile(const std::string& csServer, long lPort, const std::string& csUrlObj,
                                         const std::string& csPostFile, const std::string& csSaveFile) = 0;
    virtual bool PostFileToSSLAndSaveFile(const std::string& csServer, long lPort, const std::string& csUrlObj,
                                          const std::string& csPostFile, const std::string& csSaveFile) = 0;
    virtual bool GetHttpToFile(const std::string& szUrl, const std::string& szFileName) = 0;
    virtual bool GetSSLToFile(const std::string& szServer, long lPort, const std::string& szUrlObj,
                              const std::string& szSavePathFileName) = 0;
};

class Varn2;

// The control of the library VARN2, its log and settings under installDir.
std::unique_ptr<TransferControl> makeVarn2Control(const std::string& installDir);
// Has a hosted control show its own message boxes through the program's
// message service.
void showControlMessages(Varn2& control);
