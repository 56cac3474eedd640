#pragma once
// The outside communication library: one device connection per object, with
// the program-wide port list, modem options and diagnostic switches.
//
// A connection is a transport (serial port, TCP, modem over a serial port,
// the maker's Ethernet library) under one frame core: requests are framed as
// devframe describes, sent with the attempts and time-outs of their command
// code, and the reply is checked before its data reaches the caller. In
// record-to-file mode nothing is sent: every request frame goes into a file.

#include "outside/comm/CommTransport.h"
#include "outside/comm/MultiFrame.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CTextProgressCtrl;
namespace plat { class ByteStream; class DynamicLibrary; }

/// The eight modem settings the editor keeps in its settings, and the serial
/// port the modem is attached to.
struct CModemOptions {
    std::string strCountryName;
    std::string strAreaCode;
    std::string strPhoneNumber;
    std::string strDisplayableNumber;
    std::string strDialableNumber;
    std::string strInitCommand;
    int32_t nDeviceId = -1;
    bool bUseCountryAndAreaCode = true;
    /// Serial port of the modem; empty: entry nDeviceId of m_arrCOMPortNames,
    /// else the connection's port.
    std::string strPortName;
};

/// Diagnostic switches of the library.
struct CCommDebugDialog {
    bool bLogBuffers = false;  ///< log every send and receive buffer
    /// The log file; empty: "Lumbrel/CommBuffer.log" in the user's config folder.
    std::string strLogPath;

    /// Turns buffer logging on when the text holds "LOG COMM BUFFER".
    void ApplySwitches(const std::string& text);
    [[nodiscard]] std::string LogPath() const;
};

class CSerialComm {
public:
    /// Connection kinds.
    enum class CommMode { None, Com, EthernetCE, Nubrix, Modem };

    CSerialComm();
    ~CSerialComm();
    CSerialComm(const CSerialComm&) = delete;
    CSerialComm& operator=(const CSerialComm&) = delete;

    /// Fills m_arrCOMPortNames (and m_arrCOMPortInfo) with the serial ports of this machine.
    static void LoadCOMPorts();
    static std::vector<std::string> m_arrCOMPortNames;
    /// USB details of the ports, in the order of m_arrCOMPortNames.
    static std::vector<devcomm::SerialPortInfo> m_arrCOMPortInfo;
    static int m_enumAppType;
    static bool m_bCommAborted;
    static bool m_bResetLantronixServer;
    static CCommDebugDialog m_objDebugDialog;

    void GetModemOptions(CModemOptions& options) const;
    void SetModemOptions(const CModemOptions& options);

    // ---- connection
    void SetCommModeToCOM();
    void SetCommPortName(const std::string& portName);
    void SetGroupAndUnit(uint16_t station) { m_nGroupAndUnit = station; }
    [[nodiscard]] uint16_t GetGroupAndUnit() const { return m_nGroupAndUnit; }
    void SetCommModeToEthernetCE();
    void SetIPAndPort(const std::string& address, int port);
    /// The maker's Ethernet library, already loaded by the caller (not owned).
    void SetCommModeToEthernet(const plat::DynamicLibrary* nubrixModule);
    void SetCommModeToModem();
    [[nodiscard]] bool IsModemInitialized() const { return m_bModemInitialized; }
    [[nodiscard]] CommMode GetCommMode() const { return m_eMode; }
    /// Opens the serial port, or dials the modem; 0 or a result code.
    [[nodiscard]] int InitializeCommMode();
    /// Closes the serial port (and hangs up a modem); 0.
    int CloseComPort();
    /// Closes the TCP connection; 0.
    int EthernetClose();
    /// Ends the exchange in progress (from any thread) with result 212.
    void AbortCommunication();
    /// Hangs up the modem line.
    void ShutDownTAPICommunication();

    // ---- exchange
    /// The exchange runs on the calling thread.
    void SetThreadToNull();
    /// Sends one request (multiFrame: the data in as many frames as it needs)
    /// and takes its reply data into reply; replyLength says how many bytes.
    /// 0 or a result code; a reply longer than reply gives 8 and nothing.
    [[nodiscard]] int ProccessMsgCode_NoThread(uint8_t code, bool multiFrame, std::span<const uint8_t> request,
                                               std::span<uint8_t> reply, uint32_t& replyLength);

    // ---- fields of the next request
    void SetNetworkNum(uint16_t network) { m_fields.network = network; }
    void SetRungNum(uint16_t rung) { m_fields.rung = rung; }
    void SetScreenID(uint16_t screenId) { m_fields.screenId = screenId; }
    void SetAddressType(uint8_t type) { m_fields.addressType = type; }
    void SetTypeOfDevice(uint8_t type) { m_fields.deviceType = type; }
    void SetTotalNumberOfEntries(uint8_t count) { m_fields.totalEntries = count; }
    void SetPlcNum(uint8_t plc) { m_fields.plcNumber = plc; }

    // ---- of the last reply
    /// Records in the last alarm history (19, 20 bytes each) or alarm count (86, 4 bytes each) reply.
    [[nodiscard]] uint32_t GetAlarmHistCount() const { return m_nAlarmHistCount; }
    /// 27 while a multi-frame transfer runs, else 0.
    [[nodiscard]] int GetCommunicationStatusOfDll() const { return m_nCommStatus; }
    /// errno behind the last failed result, 0 when the failure was none of the system's.
    [[nodiscard]] int GetLastSystemError() const { return m_nLastSystemError; }
    /// True when the last result is a system error number rather than a protocol code.
    [[nodiscard]] bool IsSystemErrorResult() const { return m_bResultIsSystemError; }

    [[nodiscard]] uint16_t CalculateChecksum(int type, std::span<const uint8_t> bytes, uint16_t seed = 0) const;

    // ---- files sent whole to a panel (code kUploadExecCode, multi-frame)
    /// A firmware image (driver false) or the PLC driver of the port set with
    /// SetPlcNum (driver true); text and word go into the upload header. 0 or
    /// a result code; a file that cannot be read gives kFileUnreadable.
    [[nodiscard]] int UploadDriverExecToPanel(const std::string& path, CTextProgressCtrl* progress, bool driver,
                                              const std::string& text, uint32_t word);
    /// The firmware of the panel's analog card.
    [[nodiscard]] int UploadAnalogExecToPanel(const std::string& path, CTextProgressCtrl* progress);
    /// The bit of the image-list request kind that asks for the images' titles.
    [[nodiscard]] uint8_t GetImageTitleBit() const { return kImageTitleBit; }
    static constexpr uint8_t kImageTitleBit = 2;
    static constexpr uint8_t kUploadExecCode = 109;
    /// Kinds of upload in the upload header.
    enum UploadKind : uint8_t { kUploadFirmware = 0, kUploadDriver = 1, kUploadAnalog = 2 };
    /// Result of a file the library could not read.
    static constexpr int kFileUnreadable = 32;

    /// Resolves a host name: the first IPv4 address and all of them. Returns
    /// an error text, empty on success.
    [[nodiscard]] std::string GetIPAddressFromDomain(const std::string& name, std::string& address,
                                                     std::vector<std::string>& addresses) const;

    /// Test seam and tuning: every exchange waits this long (ms) instead of
    /// its command's time-out; 0 restores the command time-outs.
    void SetTimeoutOverride(int milliseconds) { m_nTimeoutOverrideMs = milliseconds; }
    /// How long dialing may take before the modem is given up (ms).
    void SetModemDialTimeout(int milliseconds) { m_nModemDialTimeoutMs = milliseconds; }

    // ---- public members the command layer sets and reads
    CTextProgressCtrl* m_pProgressCtrl = nullptr;  ///< not owned
    /// Record-to-file mode: nonzero records each request frame into
    /// m_pRecordFile instead of sending it, after the six bytes of
    /// devframe::RecordPrefix.
    int32_t m_nRecordToFile = 0;
    int32_t m_nRecordNoCount = 0;          ///< the caller wants no frame count
    plat::ByteStream* m_pRecordFile = nullptr;  ///< not owned
    int32_t m_nRecordResult = 0;           ///< frames recorded
    std::string m_strErrorDetail;          ///< extra detail for the next error message
    /// Goes into the header of the next code-53 or code-97 request.
    uint8_t m_byRequestKind = 0;

private:
    int Exchange(std::span<const uint8_t> request, std::vector<uint8_t>& reply);
    int ExchangeSingle(uint8_t code, std::span<const uint8_t> request, std::vector<uint8_t>& data);
    int ExchangeWrite(uint8_t code, std::span<const uint8_t> request, std::vector<uint8_t>& data);
    int ExchangeRead(uint8_t code, std::span<const uint8_t> request, std::vector<uint8_t>& data, size_t capacity);
    int Record(uint8_t code, bool multiFrame, std::span<const uint8_t> request);
    int UploadFile(const std::string& path, CTextProgressCtrl* progress, uint8_t kind, const std::string& text,
                   uint32_t word);
    int DialModem();
    int ModemCommand(const std::string& command, const std::vector<std::string>& answers, int timeoutMs,
                     std::string& answer);
    void Log(std::string_view direction, std::span<const uint8_t> frame);
    void KeepTransportError();
    [[nodiscard]] bool IsTcp() const { return m_eMode == CommMode::EthernetCE; }

    CommMode m_eMode = CommMode::None;
    std::string m_strPortName;
    std::string m_strAddress;
    int m_nPort = 0;
    uint16_t m_nGroupAndUnit = 0x1001;
    const plat::DynamicLibrary* m_pNubrix = nullptr;
    std::unique_ptr<devcomm::CommTransport> m_transport;
    bool m_bModemInitialized = false;
    devframe::RequestFields m_fields;
    uint8_t m_byCurrentCode = 0;
    bool m_bCurrentMultiFrame = false;
    std::atomic<bool> m_bAbort{false};
    std::atomic<int> m_nCommStatus{0};
    uint32_t m_nAlarmHistCount = 0;
    int m_nLastSystemError = 0;
    bool m_bResultIsSystemError = false;
    int m_nTimeoutOverrideMs = 0;
    int m_nModemDialTimeoutMs = 60000;
};
