#pragma once
// The outside communication library: one device connection per object, with
// the program-wide port list, modem options and diagnostic switches.

#include <cstdint>
#include <string>
#include <vector>

/// The eight modem settings the editor keeps in its settings.
struct CModemOptions {
    std::string strCountryName;
    std::string strAreaCode;
    std::string strPhoneNumber;
    std::string strDisplayableNumber;
    std::string strDialableNumber;
    std::string strInitCommand;
    int32_t nDeviceId = -1;
    bool bUseCountryAndAreaCode = true;
};

/// Diagnostic switches of the library.
struct CCommDebugDialog {
    bool bLogBuffers = false;  ///< log every send and receive buffer
};

class CSerialComm {
public:
    CSerialComm();
    ~CSerialComm();
    CSerialComm(const CSerialComm&) = delete;
    CSerialComm& operator=(const CSerialComm&) = delete;

    /// Fills m_arrCOMPortNames with the serial ports of this machine.
    static void LoadCOMPorts();
    static std::vector<std::string> m_arrCOMPortNames;
    static int m_enumAppType;
    static bool m_bCommAborted;
    static bool m_bResetLantronixServer;
    static CCommDebugDialog m_objDebugDialog;

    void GetModemOptions(CModemOptions& options) const;
    void SetModemOptions(const CModemOptions& options);
};
