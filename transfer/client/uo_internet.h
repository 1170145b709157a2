#pragma once
// uo_internet: the transfer client a window places to talk to the tax
// authority. It reads the transfer settings of the module's invoice type
// (table tn000031), checks them, gives the zip-and-transfer control its proxy
// and receive time-out, runs one request-reply exchange through it, wraps and
// unwraps the web-service envelope, gathers the device texts of an invoice
// upload, and writes and reads the business documents (transfer/documents/).
// Of the classes of this name it is the module program's, the only one that
// talks to the tax authority; the frame's frm::uo_internet builds on it.
//
// Files: the exchange folder is "uploadfile" inside the installation folder;
// exchangeFile(name) gives the full path of one of its files.
//
// The proxy password is kept sealed by the secret-text service under the
// purpose kProxyPasswordPurpose; an old value stored in the clear is still
// read. A sealed value that does not open is never used as an empty
// password: the settings check reports it.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "runtime/datastore.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_profile.h"
#include "transfer/client/transfer_control.h"

namespace rt {
class Window;
}

#include <memory>
#include <optional>
#include <string>

inline constexpr const char* kProxyPasswordPurpose = "tn000031/userpasswd";

class uo_internet {
public:
    using Text = std::optional<std::string>;

    // The constructor event: registers the control when its key is missing,
    // reads the settings, names the exchange files, makes the exchange folder.
    explicit uo_internet(bool readtimeout = true);
    virtual ~uo_internet();
    uo_internet(const uo_internet&) = delete;
    uo_internet& operator=(const uo_internet&) = delete;

    // --- members (Part order)
    bool readtimeout = true;
    bool ib_upload_ssl = true;
    Text is_uploadhost = std::string();
    Text is_uploadport = std::string();
    Text is_uploadtype = std::string();
    std::string is_urlobj;
    Text is_proxytype = std::string();
    Text is_proxyhost = std::string();
    Text is_proxyport = std::string();
    Text is_username = std::string();
    Text is_userpasswd = std::string();
    Text is_autoupload = std::string();
    int ii_timeoutsec = 0;
    std::string is_timeoutsec;
    long il_readtimeout = 600;
    long il_deftimeout = 1;
    std::string is_pathname = ".\\uploadfile";
    std::string is_uploadxml = "upload.xml";
    std::string is_uploadzip = "upload.zip";
    std::string is_downloadxml = "download.xml";
    std::string is_downloadzip = "download.zip";
    nvo_auxifunc invo_auxifunc;
    nvo_instance<nvo_fpmx2skp_ancestor> invo_fpmx2skp;
    nvo_skpcmd_inherit invo_skpcmd;
    nvo_profile invo_profile;
    std::string is_webpos = "SkpDo";
    int ii_swyy = 0;
    int ii_fpbm = 0;
    std::string is_skpbh;
    std::string is_cspbh;
    std::string is_dkdwmc;
    std::string is_dkdwdm;
    std::string is_swjgmc;
    std::string is_swjgdm;
    bool ib_initial = false;

    // The hosted control (the real VARN2 unless a test put another in).
    std::unique_ptr<TransferControl> ole_object;

    // --- lifecycle and context (20.104)
    bool of_initial_value(int ai_swyy, int ai_fpbm, const std::string& as_skpbh, const std::string& as_cspbh,
                          const std::string& as_dkdwmc, const std::string& as_dkdwdm, const std::string& as_swjgmc,
                          const std::string& as_swjgdm);
    // Full path of a file of the exchange folder; nullopt for anything but a
    // plain file name.
    std::optional<std::string> exchangeFile(const std::string& name) const;
    std::string exchangeFolder() const;

    // --- settings and check (20.101)
    virtual bool of_read_config_program(bool ab_tip);
    bool of_checkparameter(bool ab_tip);

    // --- proxy and time-out (20.102)
    bool of_setproxyservertype(const Text& as_proxytype, const Text& as_proxyhost, const Text& as_proxyport,
                               const Text& as_username, const Text& as_userpasswd, bool ab_tip1, bool ab_tip2);

    // --- exchange and downloads (20.103)
    bool of_interactivehttpdata(const std::string& as_uploadxml, const std::string& as_uploadzip,
                                const std::string& as_downloadzip, const std::string& as_downloaddir, bool ab_tip1,
                                bool ab_tip2);
    bool of_interactivessldata(const std::string& as_uploadxml, const std::string& as_uploadzip,
                               const std::string& as_downloadzip, const std::string& as_downloaddir, bool ab_tip1,
                               bool ab_tip2);
    bool of_downloadhttpfile(const std::string& as_url, const std::string& as_filename, bool ab_tip1, bool ab_tip2);
    bool of_downloadsslfile(const std::string& as_filename, bool ab_tip1, bool ab_tip2);

    // --- control call wrappers (20.105)
    bool of_ocx_addonefile(const std::string& as_surfilename, const std::string& as_destfilename, bool ab_tip1,
                           bool ab_tip2);
    bool of_ocx_extracefile(const std::string& as_zipfile, const std::string& as_extracedir,
                            const std::string& as_password, bool ab_tip1, bool ab_tip2);
    bool of_ocx_gethttptofile(const std::string& as_url, const std::string& as_filename, bool ab_tip1, bool ab_tip2);
    bool of_ocx_getssltofile(const std::string& as_server, long al_port, const std::string& as_urlobj,
                             const std::string& as_savepathfilename, bool ab_tip1, bool ab_tip2);
    bool of_ocx_postfileto80andsavefile(const std::string& as_server, long al_port, const std::string& as_urlobj,
                                        const std::string& as_postfile, const std::string& as_savefile, bool ab_tip1,
                                        bool ab_tip2);
    bool of_ocx_isservercanconnect(const std::string& as_server, long al_port, bool ab_tip1, bool ab_tip2);
    bool of_ocx_postfiletosslandsavefile(const std::string& as_server, long al_port, const std::string& as_urlobj,
                                         const std::string& as_postfile, const std::string& as_savefile, bool ab_tip1,
                                         bool ab_tip2);

    // --- web-service envelope (20.106)
    bool of_xml_ssl_write(const std::string& as_applicationid, const std::string& as_serviceid,
                          const std::string& as_yewuid, const std::string& as_nsrsbh,
                          const std::string& as_businesscontent, std::string& as_xml, bool ab_tip);
    bool of_xml_ssl_read(const std::string& as_xml, std::string& as_businesscontent, std::string& as_returncode,
                         std::string& as_returnmessage, bool ab_tip);

    // --- device data for uploads (20.107)
    bool of_read_uploadfpmx_sq(std::string& as_sq, bool ab_tip);
    bool of_read_uploadfpmx_fpmx(std::string& as_fpmx, bool ab_tip);
    bool of_read_uploadfpmx_fpdxx(std::string& as_fpdxx, bool ab_tip);
    bool of_read_uploadfpmx_qtxx(int ai_fplx, const std::string& as_skpbh, std::string& as_qtxx, bool ab_tip);
    bool of_read_uploadfpmx_szfphz(int ai_taxapp, int ai_fplx, std::string& as_szfphz, bool ab_tip);
    bool of_read_uploadfpmx_fphz(std::string& as_fphz, bool ab_tip);

    // --- business documents (transfer/documents/)
    bool of_xml_write_uploadfpmx(const std::string& as_filename, const Text& as_skph, const Text& as_nsrsbh,
                                 int ai_fplx_dm, const Text& as_sq, const Text& as_fpmx, const Text& as_fpdxx,
                                 const Text& as_fphz, const Text& as_szfphz, const Text& as_qtxx, bool ab_tip);
    bool of_xml_write_uploadfpmx1(const std::string& as_filename, const Text& as_skph, const Text& as_nsrsbh,
                                  int ai_fplx_dm, const Text& as_sq, const Text& as_fpmx, const Text& as_fpdxx,
                                  const Text& as_fphz, const Text& as_szfphz, const Text& as_qtxx, bool ab_tip);
    bool of_xml_write_uploadgpgl_request(const std::string& as_filename, const Text& as_nsrsbh, const Text& as_skph,
                                         int ai_fplx_dm, const Text& as_fpdm, const Text& as_qshm,
                                         const Text& as_zzhm, long al_fs, const Text& as_lgry, bool ab_tip);
    bool of_xml_write_uploadgpgl_response(const std::string& as_filename, const Text& as_nsrsbh, const Text& as_skph,
                                          int ai_fplx_dm, const Text& as_fpdm, const Text& as_qshm,
                                          const Text& as_zzhm, long al_fs, bool ab_tip);
    bool of_xml_write_uploadjksj_request(const std::string& as_filename, const Text& as_nsrsbh, const Text& as_skph,
                                         int ai_fplx_dm, const Text& as_fphzmw, const Text& as_szhzmw, bool ab_tip);
    bool of_xml_write_uploadjksj_response(const std::string& as_filename, const Text& as_nsrsbh,
                                          const Text& as_skph, int ai_fplx_dm, bool ab_tip);
    bool of_xml_write_findfpsj(const std::string& as_filename, const Text& as_skph, const Text& as_nsrsbh,
                               int ai_fplx_dm, bool ab_tip);
    bool of_xml_write_findfpsl(const std::string& as_filename, const Text& as_skph, const Text& as_nsrsbh,
                               int ai_fplx_dm, const rt::Date& adate_qsrq, const rt::Date& adate_zzrq, bool ab_tip);
    bool of_xml_write_findfpmx(const std::string& as_filename, const Text& as_skph, const Text& as_nsrsbh,
                               int ai_fplx_dm, const Text& as_cxlb, const Text& as_fphm, const Text& as_kjrq,
                               bool ab_tip);
    bool of_xml_write_downloadtzlb(const std::string& as_filename, const Text& as_nsrsbh, int ai_fplx_dm,
                                   const Text& as_zgswjg_dm, const Text& as_hqlbfs, const Text& as_khdzxid,
                                   const Text& as_qsrq, const Text& as_zzrq, bool ab_tip);
    bool of_xml_write_downloadtzmx(const std::string& as_filename, const Text& as_id, bool ab_tip);
    bool of_xml_write_downloadconfig(const std::string& as_filename, bool ab_tip);

    bool of_xml_read_findfpsl(const std::string& as_filename, const std::string& as_skph, const std::string& as_nsrsbh,
                              int& ai_fplx_dm, long& al_fpsl, std::string& as_returncode,
                              std::string& as_returnmessage, bool ab_tip);
    bool of_xml_read_downloadtzlb(const std::string& as_filename, std::string& as_nsrsbh, int& ai_fplx_dm,
                                  std::string& as_zgswjg_dm, rt::DataStore& ads_data, std::string& as_returncode,
                                  std::string& as_returnmessage, bool ab_tip);
    bool of_xml_read_downloadtzmx(const std::string& as_filename, std::string& as_id, std::string& as_title,
                                  std::string& as_content, std::string& as_fbrq, std::string& as_fbjgmc,
                                  std::string& as_fbjgdm, std::string& as_sfbd, std::string& as_sjlx,
                                  std::string& as_returncode, std::string& as_returnmessage, bool ab_tip);

    // --- reply readers: true whenever the reply was read; the transaction judges it
    bool of_xml_read_uploadgpgl_request(const std::string& as_filename, const std::string& as_nsrsbh,
                                        const std::string& as_skph, int& ai_fplx_dm, std::string& as_gpxxmw,
                                        std::string& as_returncode, std::string& as_returnmessage, bool ab_tip);
    bool of_xml_read_findfpsj(const std::string& as_filename, const std::string& as_skph,
                              const std::string& as_nsrsbh, int& ai_fplx_dm, std::optional<rt::Date>& adate_fpsj,
                              std::string& as_returncode, std::string& as_returnmessage, bool ab_tip);
    bool of_xml_read_findfpmx(const std::string& as_filename, const std::string& as_skph, const std::string& as_nsrsbh,
                              int& ai_fplx_dm, std::string& as_fphm, std::string& as_returncode,
                              std::string& as_returnmessage, bool ab_tip);
    bool of_xml_read_uploadgpgl_response(const std::string& as_filename, std::string& as_returncode,
                                         std::string& as_returnmessage, bool ab_tip);
    bool of_xml_read_uploadjksj_request(const std::string& as_filename, const std::string& as_nsrsbh,
                                        const std::string& as_skph, int& ai_fplx_dm, std::string& as_fpjkmw,
                                        std::string& as_szjkmw, std::string& as_returncode,
                                        std::string& as_returnmessage, bool ab_tip);
    bool of_xml_read_uploadfpmx(const std::string& as_filename, const std::string& as_skph,
                                const std::string& as_nsrsbh, int& ai_fplx_dm, std::string& as_returncode,
                                std::string& as_returnmessage, bool ab_tip);
    bool of_xml_read_uploadjksj_response(const std::string& as_filename, std::string& as_returncode,
                                         std::string& as_returnmessage, bool ab_tip);

    // --- business transactions: true when the whole transaction succeeded
    // The detail upload after issuing or voiding: silent.
    bool of_uploadfpmx(const std::string& as_fpmx);
    // The upload of the six blocks gathered from the device.
    bool of_uploadfpmx(bool ab_tip1, bool ab_tip2);
    // The notice downloads exchange nothing.
    bool of_internet_download_tzlb(bool ab_tip1, bool ab_tip2);
    bool of_internet_download_tzmx(const std::string& as_fplx, const std::string& as_id, const std::string& as_nsrsbh,
                                   const std::string& as_swjgdm, const std::string& as_skpbh, bool ab_tip1,
                                   bool ab_tip2);
    // Reported invoices by number ("1") or issue-date range ("2").
    bool of_findfpmx(const std::string& as_cxlb, const std::string& as_fphm, const std::string& as_kjrq,
                     std::string& as_value, bool ab_tip1, bool ab_tip2);
    // Number of invoices reported in a date range.
    bool of_findfpmx(const rt::Date& adate_qsrq, const rt::Date& adate_zzrq, long& al_value, bool ab_tip1,
                     bool ab_tip2);
    // The issue date the tax authority holds (null when it holds none).
    bool of_findfpmx(std::optional<rt::Date>& al_value, bool ab_tip1, bool ab_tip2);
    bool of_uploadgpgl_request(const std::string& as_fpdm, const std::string& as_qshm, const std::string& as_zzhm,
                               const std::string& as_lgry, bool ab_upload, bool ab_download, bool ab_tip1,
                               bool ab_tip2);
    bool of_uploadgpgl_response(const std::string& as_fpdm, const std::string& as_qshm, const std::string& as_zzhm,
                                bool ab_tip1, bool ab_tip2);
    bool of_internet_buy_invoice(const std::string& as_fpdm, const std::string& as_qshm, const std::string& as_zzhm,
                                 const std::string& as_lgry, bool ab_upload, bool ab_download, bool ab_tip1,
                                 bool ab_tip2);
    bool of_uploadjksj_request(bool ab_tip1, bool ab_tip2);
    bool of_uploadjksj_response(bool ab_tip1, bool ab_tip2);
    bool of_internet_upload_fpmx(bool ab_upload, bool ab_download, bool ab_tip1, bool ab_tip2);
protected:
    // What another program's transfer object does otherwise than the module's.
    struct Manner {
        const char* serverName = "上传服务器";     // the server the check's messages name
        bool settingsWindow = true;               // a failed check opens the settings window
        bool proxyWaitWindow = true;              // the proxy set-up shows the wait window, not only the hourglass
        rt::Window* waitWindow = nullptr;         // the program's wait window; none: the module's
    };
    // For a transfer object whose settings come from elsewhere: the derived
    // constructor reads them (of_read_config_program) and makes `pathname`.
    uo_internet(bool readtimeout, const Manner& manner, std::string pathname, std::string webpos);

    // Why a sealed proxy password did not open ("" when it did or was clear).
    std::string passwordFailure_;
    Manner manner_;

private:
    // Runs the control call between the wait indication and the error message.
    template <class Call>
    bool wrap(Call&& call, const char* failureText, bool ab_tip1, bool ab_tip2);
    bool prepareExchange(bool ab_tip1, bool ab_tip2, long& port);
    bool exchange(bool https, const std::string& as_uploadxml, const std::string& as_uploadzip,
                  const std::string& as_downloadzip, const std::string& as_downloaddir, bool ab_tip1, bool ab_tip2);
    // The exchange folder's file a download goes to, after the check, set-up and test.
    std::optional<std::string> downloadTarget(const std::string& as_filename, bool ab_tip1, bool ab_tip2, long& port);
    rt::Window* waitWindow() const;
    // The last monitoring request wrote the block and failed at the
    // management data.
    bool halfWritten_ = false;
};
