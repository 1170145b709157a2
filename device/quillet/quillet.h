// The device library: commands to the tax-control disk (unit 0) and the
// tax-reporting disk (unit 1) through the vendor reader library.
//
// Results of every integer export: 0 success; -1 the disk refused (reason
// through GetLastErr); -2 unit not open or transfer failed; -3 bad argument,
// answer of unexpected form, or an answer that does not fit the caller's room;
// -4 clock module in the wrong state, or a security-proxy failure (its
// "8000xxxx" text, or the proxy's own, through GetLastErr).
//
// Texts are GBK byte strings. Every export that writes an answer takes the
// size of the caller's room in bytes (terminator included) right after the
// room; an answer that does not fit is never written (the export returns -3,
// the void exports write an empty text). All library state is process-wide and
// behind one lock, so calls from several threads are serialised. No exception
// ever leaves an export: one the library meets (memory exhausted, a reader
// library that throws) answers -3 or -2 with the caller's room emptied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#if defined(__GNUC__)
#define QUILLET_API __attribute__((visibility("default")))
#else
#define QUILLET_API
#endif

extern "C" {

// transport
QUILLET_API void GetLastErr(char* serror, int32_t cap);
QUILLET_API int GetExeResult(int uctype, char* srespbuffer, int32_t cap);
QUILLET_API int ReadNextChunk(int uctype, int seq, char* shex, int32_t cap);
QUILLET_API int WriteNextChunk(int uctype, int seq, const char* bytes, int32_t len);

// conversions
QUILLET_API void Asc2Hex(const char* ascii, int32_t len, char* hex, int32_t cap);
QUILLET_API void Hex2Asc(const char* hex, char* ascii, int32_t cap);
QUILLET_API void Hex2Int(const char* hex, char* deci, int32_t cap);
QUILLET_API void Int2Hex(const char* deci, int32_t len, char* hex, int32_t cap);

// session, status and settings
QUILLET_API int OpenDisk(int uctype, char* sdiskserialnumber, int32_t cap);
QUILLET_API int CloseDisk(int uctype);
QUILLET_API int GetCurStatus(int uctype, char* sstatus, int32_t cap);
QUILLET_API int GetClock(int uctype, char* sclock, int32_t cap);
QUILLET_API int CheckPIN(int uctype, const char* spwd);
QUILLET_API int ModifyPIN(int uctype, const char* soldpwd, const char* snewpwd);
QUILLET_API int QuerySpace(int uctype, char* sspace, int32_t cap);
QUILLET_API int SelectTaxApp(int uctype, int bapptype);
QUILLET_API int QueryCurTaxApp(int uctype, char* staxapp, int32_t cap);
QUILLET_API int GetDiskVersion(int uctype, const char* sskdisknumber, char* sversion, int32_t cap);
QUILLET_API int ReadManageData(int uctype, int btag, char* smanagedata, int32_t cap);
QUILLET_API int GenerateRSAKey(char* skey, int32_t cap);
QUILLET_API int ReadLastDeclareDate(char* sdeclaredate, int32_t cap);
QUILLET_API int QuerySubUser(const char* ssubyhsbh);

// invoices (tax-control disk)
QUILLET_API int QueryAllInvoType(char* stypes, int32_t cap);
QUILLET_API int QueryCurInvoType(char* stype, int32_t cap);
QUILLET_API int SelectInvoType(int binvotype);
QUILLET_API int QueryCurInvoTemp(char* stemplet, int32_t cap);
QUILLET_API int MakeoutInvo(int binvotype, int bdkflag, const char* sinvodetail, char* srespbuffer,
                            int32_t cap);
QUILLET_API int BlankoutInvo(const char* sinvoinfo);
QUILLET_API int QueryInvoSection(char* srespbuffer, int32_t cap);
QUILLET_API int QueryLastInvoDetail(char* srespbuffer, int32_t cap);
QUILLET_API int ReadInvoDetail(int bmode, const char* scondition, char* srespbuffer, int32_t cap);
QUILLET_API int ReadInvoDetailLength(int bmode, const char* scondition, char* srespbuffer,
                                     int32_t cap);
QUILLET_API int GetSignature(const char* sdatestart, const char* sdateend, char* srespbuffer,
                             int32_t cap);
QUILLET_API int GetInvoStatus(const char* sinvocode, const char* sinvonumber, char* status,
                              int32_t cap);
QUILLET_API int QueryInvoUsed(const char* sstartdate, const char* senddate, char* sinvoinfo,
                              int32_t cap);
QUILLET_API int QueryCurSum(char* stotle, int32_t cap);

// declaration and data exchange
QUILLET_API int WriteSKPDeclareData(const char* sdeclaredata);
QUILLET_API int ReadSKPDeclareIndex(int bdatatype, char* sdeclareindex, int32_t cap);
QUILLET_API int ReadSKPDeclareData(const char* scondition, char* sdeclaredata, int32_t cap);
QUILLET_API int WriteDeclareData(int bdataflag, const char* sdeclaredata);
QUILLET_API int ReadDeclareIndex(int bdatatype, int bdataflag, char* sindex, int32_t cap);
QUILLET_API int ReadDeclareData(int bdatatype, const char* scondition, char* sdeclaredata,
                                int32_t cap);
QUILLET_API int ReadBuyInvoInfo(const char* sskdisknumber, int binvotype, char* sinvoinfo,
                                int32_t cap);
QUILLET_API int ReadCtlData(const char* sskdisknumber, int binvotype, char* sctldata, int32_t cap);
QUILLET_API int ReadLoginInfo(const char* sskdisknumber, int binvotype, char* slogininfo,
                              int32_t cap);
QUILLET_API int ReadRTCDeclareData(const char* sskdisknumber, int binvotype, char* srtcdata,
                                   int32_t cap);
QUILLET_API int WriteCheckInvoDetail(const char* scheckdetail);
QUILLET_API int ReadCheckInvoIndex(int bdatatype, char* sindex, int32_t cap);
QUILLET_API int ReadCheckInvoDetail(const char* scondition, char* sdetail, int32_t cap);
QUILLET_API int ReadSKPDataIndex(char* sindex, int32_t cap);

// clock module
QUILLET_API int GetRTCRand(int uctype, char* srand, int32_t cap);
QUILLET_API int QueryRTCKeyState(int uctype, char* srtcstate, int32_t cap);
QUILLET_API int JudgeRTCState(int uctype);
QUILLET_API int SetRTCTime(const char* srtctime);
QUILLET_API int GetRTCTime(char* srtctime, int32_t cap);
QUILLET_API int ReadRTCInvoice(int bapptype, int binvotype, char* srtcinvoice, int32_t cap);
QUILLET_API int UpdateClock(int uctype, int ucmode, const char* snsrsbh, const char* sclock);

// security proxy
QUILLET_API int SetAddr(const char* saddr, int port);
QUILLET_API int DisconnectProxy();

// authorised writes
QUILLET_API int WriteManageData(int uctype, const char* smanagedata);
QUILLET_API int UnlockPIN(int uctype);
QUILLET_API int UpdateLoginInfo(int uctype, int bauthmode, const char* slogininfo);
QUILLET_API int DeleteTaxApp(int uctype, int btype);
QUILLET_API int SendCtlData(int bauthmode, const char* sctldata, const char* sdate, const char* sclockfactor);
QUILLET_API int EraseDetail(int bmode, const char* sinfo);
QUILLET_API int UpdateInvoType(int binvotype, int bmode, const char* sinfo);
QUILLET_API int DeleteUnusedInvo(int bmode, const char* sinvoinfo);
QUILLET_API int WriteBuyInvoInfo(const char* sskdisknumber, int btaxapp, const char* stemplet,
                                 const char* sinvoinfo);
QUILLET_API int WriteCtlData(const char* sskdisknumber, int btaxapp, const char* sctldata,
                             const char* sclockfactor);
QUILLET_API int EraseData(const char* sskdisknumber, int btaxapp, int bkind);
QUILLET_API int WriteLoginInfo(const char* sskdisknumber, int btaxapp, const char* slogininfo);
QUILLET_API int RecordInvo(int bauthmode, const char* sinvoinfo);

// tax-control code verification
QUILLET_API int CheckSKM(int btype, const char* sskm, char* sout, int32_t cap);
QUILLET_API int GetPlainCheck(const char* stext, char* sout, int32_t cap);
QUILLET_API int VerifyLongSKM(const char* sdisknumber, const char* sdate, int bapptype, const char* snsrsbh,
                              const char* staxauth, const char* sskm, const char* stemplet, char* sout,
                              int32_t cap, const char* sunused);
QUILLET_API int VerifyShortSKM(const char* sdisknumber, const char* sdate, int bapptype, const char* snsrsbh,
                               const char* staxauth, const char* sinvodata, const char* stemplet,
                               const char* sskm, char* sout, int32_t cap);

// keys, registration and disk state
QUILLET_API int CheckDisk(int uctype, char* sout, int32_t cap);
QUILLET_API int CheckProxy(int uctype, int bkeytype);
QUILLET_API int DataEnDecrypt(int uctype, int bmode, const char* sdata, char* sout, int32_t cap);
QUILLET_API int UpdateKey(int uctype, const char* skeyid, const char* snsrsbh);
QUILLET_API int ChangeState(const char* sdisknumber, int bstate, char* sout, int32_t cap);
QUILLET_API int QueryState(const char* sdisknumber, char* sout, int32_t cap);
QUILLET_API int RegInvoType(int boptype, const char* sdisknumber, const char* skinds, const char* staxauth,
                            const char* snsrsbh, char* sout, int32_t cap);
QUILLET_API int RegCompType(int boptype, const char* snsrsbh, const char* scomptype, char* sout, int32_t cap);

// proxy-authorised clock-module operations
QUILLET_API int WriteRTCInvoice(int bauthmode, const char* srtcinvoice);
QUILLET_API int LoadRTCInvoice(int bapptype, int binvotype, const char* stext8, const char* stext32);
QUILLET_API int DeleteRTCInvoice(int bapptype, int binvotype, const char* stext8);
QUILLET_API int InitializeRTC(int uctype, const char* snsrsbh, const char* stext8);
QUILLET_API int DeleteRTC(int uctype, const char* stext8);
QUILLET_API int WriteRTCDeclareData(const char* sskdisknumber, int binvotype, const char* srtcdata);
QUILLET_API int DecryptRTCInvoice(const char* sdisknumber, const char* sseconddisk, const char* srtcinvoice,
                                  char* sout, int32_t cap);
QUILLET_API int SetClock(int uctype, const char* sclock);

// digests and the RSA public operation
QUILLET_API int MD5(uint8_t mode, const char* input, char* out, int32_t cap);
QUILLET_API int RSAValidate(const char* block, const char* key, char* out, int32_t cap);

}  // extern "C"

// The same operations for our own C++ callers: answers come back as whole
// strings, so no room has to be guessed. Same results as the C exports.
namespace quillet {

QUILLET_API std::string getLastErr();
QUILLET_API int getExeResult(int unit, std::string& hex);
QUILLET_API int readNextChunk(int unit, int seq, std::string& hex);
QUILLET_API int writeNextChunk(int unit, int seq, const uint8_t* bytes, size_t len);

QUILLET_API std::string asc2Hex(const std::string& ascii, long len);
QUILLET_API std::string hex2Asc(const std::string& hex);
QUILLET_API std::string hex2Int(const std::string& hex);
QUILLET_API std::string int2Hex(const std::string& deci, long len);

QUILLET_API int openDisk(int unit, std::string& serial);
QUILLET_API int closeDisk(int unit);
QUILLET_API int getCurStatus(int unit, std::string& status);
QUILLET_API int getClock(int unit, std::string& clock);
QUILLET_API int checkPin(int unit, const std::string& pin);
QUILLET_API int modifyPin(int unit, const std::string& oldPin, const std::string& newPin);
QUILLET_API int querySpace(int unit, std::string& space);
QUILLET_API int selectTaxApp(int unit, int app);
QUILLET_API int queryCurTaxApp(int unit, std::string& app);
QUILLET_API int getDiskVersion(int unit, const std::string& diskNumber, std::string& version);
QUILLET_API int readManageData(int unit, int tag, std::string& data);
QUILLET_API int generateRsaKey(std::string& key);
QUILLET_API int readLastDeclareDate(std::string& date);
QUILLET_API int querySubUser(const std::string& taxpayerId);

QUILLET_API int queryAllInvoType(std::string& types);
QUILLET_API int queryCurInvoType(std::string& type);
QUILLET_API int selectInvoType(int type);
QUILLET_API int queryCurInvoTemp(std::string& templ);
QUILLET_API int makeoutInvo(int kind, int deductFlag, const std::string& record, std::string& answer);
QUILLET_API int blankoutInvo(const std::string& info);
QUILLET_API int queryInvoSection(std::string& sections);
QUILLET_API int queryLastInvoDetail(std::string& record);
QUILLET_API int readInvoDetail(int mode, const std::string& condition, std::string& records);
QUILLET_API int readInvoDetailLength(int mode, const std::string& condition, std::string& lengths);
QUILLET_API int getSignature(const std::string& start, const std::string& end, std::string& sig);
QUILLET_API int getInvoStatus(const std::string& code, const std::string& number, std::string& status);
QUILLET_API int queryInvoUsed(const std::string& start, const std::string& end, std::string& used);
QUILLET_API int queryCurSum(std::string& totals);
// Width in caller characters of the answer MakeoutInvo gives under the
// current template (0 when no template is loaded).
QUILLET_API size_t makeoutAnswerWidth();

QUILLET_API int writeSkpDeclareData(const std::string& data);
QUILLET_API int readSkpDeclareIndex(int dataType, std::string& index);
QUILLET_API int readSkpDeclareData(const std::string& condition, std::string& data);
QUILLET_API int writeDeclareData(int flag, const std::string& data);
QUILLET_API int readDeclareIndex(int dataType, int flag, std::string& index);
QUILLET_API int readDeclareData(int dataType, const std::string& condition, std::string& data);
QUILLET_API int readBuyInvoInfo(const std::string& diskNumber, int type, std::string& info);
QUILLET_API int readCtlData(const std::string& diskNumber, int type, std::string& data);
QUILLET_API int readLoginInfo(const std::string& diskNumber, int type, std::string& info);
QUILLET_API int readRtcDeclareData(const std::string& diskNumber, int type, std::string& data);
QUILLET_API int writeCheckInvoDetail(const std::string& detail);
QUILLET_API int readCheckInvoIndex(int dataType, std::string& index);
QUILLET_API int readCheckInvoDetail(const std::string& condition, std::string& detail);
QUILLET_API int readSkpDataIndex(std::string& index);

QUILLET_API int getRtcRand(int unit, std::string& rnd);
QUILLET_API int queryRtcKeyState(int unit, std::string& state);
QUILLET_API int judgeRtcState(int unit);
QUILLET_API int setRtcTime(const std::string& time);
QUILLET_API int getRtcTime(std::string& time);
QUILLET_API int readRtcInvoice(int app, int type, std::string& block);
QUILLET_API int updateClock(int unit, int mode, const std::string& taxpayerId, const std::string& clock);

// Security proxy. The message key table (128 bytes as 256 hex digits) is an
// installation setting: by default "ini/proxykey.tab" under $FI_INSTALL_DIR
// (else the current folder), a file only its owner may read. Without such a
// file every proxy request is refused before any connection: -4, with the
// last-error text "NO proxykey.tab" (missing) or "BADproxykey.tab" (a link,
// open to others, or not 256 hex digits). Session randoms and tags come from
// the system's secure random source unless a test puts its own source in.
QUILLET_API int setAddr(const std::string& address, int port);
QUILLET_API int proxyDisconnect();
QUILLET_API void setProxyKeyFile(const std::string& path);
QUILLET_API void setProxyRandomSource(std::function<void(uint8_t*, size_t)> source);

QUILLET_API int writeManageData(int unit, const std::string& text);
QUILLET_API int unlockPin(int unit);
QUILLET_API int updateLoginInfo(int unit, int mode, const std::string& text);
QUILLET_API int deleteTaxApp(int unit, int type);
QUILLET_API int sendCtlData(int mode, const std::string& data, const std::string& date,
                            const std::string& clockFactor);
QUILLET_API int eraseDetail(int mode, const std::string& text);
QUILLET_API int updateInvoType(int type, int mode, const std::string& text);
QUILLET_API int deleteUnusedInvo(int mode, const std::string& text);
QUILLET_API int writeBuyInvoInfo(const std::string& disk, int taxApp, const std::string& templ,
                                 const std::string& record);
QUILLET_API int writeCtlData(const std::string& disk, int taxApp, const std::string& data,
                             const std::string& clockFactor);
QUILLET_API int eraseData(const std::string& disk, int taxApp, int kind);
QUILLET_API int writeLoginInfo(const std::string& disk, int taxApp, const std::string& text);
QUILLET_API int recordInvo(int mode, const std::string& sections);

QUILLET_API int checkSkm(int type, const std::string& code, std::string& out);
QUILLET_API int getPlainCheck(const std::string& text, std::string& out);
QUILLET_API int verifyLongSkm(const std::string& disk, const std::string& date, int app,
                              const std::string& taxpayer, const std::string& authority,
                              const std::string& code, const std::string& templ, std::string& out);
QUILLET_API int verifyShortSkm(const std::string& disk, const std::string& date, int app,
                               const std::string& taxpayer, const std::string& authority,
                               const std::string& invoiceData, const std::string& templ,
                               const std::string& code, std::string& out);

QUILLET_API int checkDisk(int unit, std::string& out);
QUILLET_API int checkProxy(int unit, int keyType);
QUILLET_API int dataEnDecrypt(int unit, int mode, const std::string& data, std::string& out);
QUILLET_API int updateKey(int unit, const std::string& keyId, const std::string& taxpayer);
QUILLET_API int changeState(const std::string& disk, int state, std::string& out);
QUILLET_API int queryState(const std::string& disk, std::string& out);
QUILLET_API int regInvoType(int op, const std::string& disk, const std::string& kinds,
                            const std::string& authority, const std::string& taxpayer, std::string& out);
QUILLET_API int regCompType(int op, const std::string& taxpayer, const std::string& type, std::string& out);

QUILLET_API int writeRtcInvoice(int mode, const std::string& block);
QUILLET_API int loadRtcInvoice(int app, int type, const std::string& text8, const std::string& text32);
QUILLET_API int deleteRtcInvoice(int app, int type, const std::string& text8);
QUILLET_API int initializeRtc(int unit, const std::string& taxpayer, const std::string& text8);
QUILLET_API int deleteRtc(int unit, const std::string& text8);
QUILLET_API int writeRtcDeclareData(const std::string& skDisk, int type, const std::string& data);
QUILLET_API int decryptRtcInvoice(const std::string& disk, const std::string& second,
                                  const std::string& block, std::string& out);
QUILLET_API int setClock(int unit, const std::string& clock);

QUILLET_API int md5(uint8_t mode, const std::string& input, std::string& digest);
QUILLET_API int rsaValidate(const std::string& block, const std::string& key, std::string& out);

// Date reckoning of clock modules that keep their own calendar: three BCD
// bytes (year of the century, month, day) in place; unchanged when no match.
QUILLET_API void moduleToCivilDate(uint8_t ymd[3]);
QUILLET_API void civilToModuleDate(uint8_t ymd[3]);

}  // namespace quillet
