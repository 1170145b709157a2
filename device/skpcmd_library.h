#pragma once
// The library functions that the device command object declares: the exports
// of the device library Quillet and DesEn/DesDe of the text cipher library
// Mordax, each under the lower-case name the command object calls it by.
//
// Texts cross this boundary as GBK bytes. A function that fills an answer is
// handed a room: a text of N blanks prepared by the caller. The library is
// told N (terminating zero included), so an answer that does not fit is never
// written; after the call the room holds the answer up to its terminator.
// Declaration data cross whole, zero bytes included, both ways.
//
// SkpLibrary forwards to the real libraries. A test may derive from it and
// override single functions to stand in for device answers the simulated
// disks never give; everything else still reaches the real library.
#include <cstdint>
#include <string>

namespace fidevice {

class SkpLibrary {
public:
    virtual ~SkpLibrary() = default;

    // session, status and settings
    virtual int opendisk(int uctype, std::string& sdiskserialnumber);
    virtual int closedisk(int uctype);
    virtual int getcurstatus(int uctype, std::string& sstatus);
    virtual int getclock(int uctype, std::string& sclock);
    virtual int readmanagedata(int uctype, int btag, std::string& smanagedata);
    virtual int getexeresult(int uctype, std::string& srespbuffer);
    virtual int checkpin(int uctype, const std::string& spwd);
    virtual int modifypin(int uctype, const std::string& soldpwd, const std::string& snewpwd);
    virtual int queryspace(int uctype, std::string& sspace);
    virtual int updatelogininfo(int uctype, int bauthmode, const std::string& slogininfo);
    virtual int selecttaxapp(int uctype, int bapptype);
    virtual int querycurtaxapp(int uctype, std::string& staxapp);
    virtual int getdiskversion(int uctype, const std::string& sskdisknumber, std::string& sversion);
    virtual void getlasterr(std::string& serror);
    virtual int querysubuser(const std::string& ssubyhsbh);

    // clock module
    virtual int queryrtckeystate(int uctype, std::string& srtcstate);
    virtual int updateclock(int uctype, int ucmode, const std::string& snsrsbh, const std::string& sclock);
    virtual int setrtctime(const std::string& srtctime);
    virtual int getrtctime(std::string& srtctime);
    virtual int readrtcinvoice(int bapptype, int binvotype, std::string& srtcinvoice);
    virtual int writertcinvoice(int bauthmode, const std::string& srtcinvoice);

    // invoices
    virtual int makeoutinvo(int binvotype, int bdkflag, const std::string& sinvodetail, std::string& srespbuffer);
    virtual int blankoutinvo(const std::string& sinvoinfo);
    virtual int recordinvo(int bauthmode, const std::string& sinvoinfo);
    virtual int queryinvosection(std::string& srespbuffer);
    virtual int querylastinvodetail(std::string& srespbuffer);
    virtual int readinvodetaillength(int bmode, const std::string& scondition, std::string& srespbuffer);
    virtual int readinvodetail(int bmode, const std::string& scondition, std::string& srespbuffer);
    virtual int getsignature(const std::string& sdatestart, const std::string& sdateend, std::string& srespbuffer);
    virtual int sendctldata(int bauthmode, const std::string& sctldata, const std::string& sdate,
                            const std::string& sclockfactor);
    virtual int getinvostatus(const std::string& sinvocode, const std::string& sinvonumber, std::string& status);
    virtual int queryinvoused(const std::string& sstartdate, const std::string& senddate, std::string& sinvoinfo);
    virtual int querycursum(std::string& stotle);
    virtual int queryallinvotype(std::string& stypes);
    virtual int querycurinvotype(std::string& stype);
    virtual int selectinvotype(int binvotype);
    virtual int querycurinvotemp(std::string& stemplet);

    // declaration and data exchange
    virtual int readlastdeclaredate(std::string& sdeclaredate);
    virtual int writeskpdeclaredata(const std::string& sdeclaredata);
    virtual int readskpdeclareindex(int bdatatype, std::string& sdeclareindex);
    virtual int readskpdeclaredata(const std::string& scondition, std::string& sdeclaredata);
    virtual int writedeclaredata(int bdataflag, const std::string& sdeclaredata);
    virtual int readdeclaredata(int bdatatype, const std::string& scondition, std::string& sdeclaredata);
    virtual int readbuyinvoinfo(const std::string& sskdisknumber, int binvotype, std::string& sinvoinfo);
    virtual int readctldata(const std::string& sskdisknumber, int binvotype, std::string& sctldata);
    virtual int readlogininfo(const std::string& sskdisknumber, int binvotype, std::string& slogininfo);
    virtual int writecheckinvodetail(const std::string& scheckdetail);
    virtual int readrtcdeclaredata(const std::string& sskdisknumber, int binvotype, std::string& srtcdata);

    // conversions (no result)
    virtual void asc2hex(const std::string& ascii, long len, std::string& hex);
    virtual void hex2asc(const std::string& hex, std::string& ascii);
    virtual void int2hex(const std::string& deci, long len, std::string& hex);
    virtual void hex2int(const std::string& hex, std::string& deci);

    // text cipher (Mordax)
    virtual int desen(const std::string& str, std::string& out);
    virtual int desde(const std::string& str, std::string& out);
};

// The shared instance bound to the real libraries.
SkpLibrary& defaultSkpLibrary();

// The command object's text conversions over the library's Asc2Hex and
// Hex2Asc (of_other_switch_asc2hex and of_other_switch_hex2asc); the upgrade
// program's hex helper calls the same code. A text that has no GBK form
// gives the empty text.
std::string switchAsc2Hex(SkpLibrary& lib, const std::string& as_asc, long al_len);
std::string switchHex2Asc(SkpLibrary& lib, const std::string& as_hex);

}  // namespace fidevice
