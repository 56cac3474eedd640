#include "outside/comm/SerialComm.h"

#include <mutex>

namespace {
// Modem options are the library's own program-wide state: every connection
// object reads and writes the same set.
std::mutex g_modemMutex;
CModemOptions g_modemOptions;
}  // namespace

std::vector<std::string> CSerialComm::m_arrCOMPortNames;
int CSerialComm::m_enumAppType = 0;
bool CSerialComm::m_bCommAborted = false;
bool CSerialComm::m_bResetLantronixServer = false;
CCommDebugDialog CSerialComm::m_objDebugDialog;

CSerialComm::CSerialComm() = default;
CSerialComm::~CSerialComm() = default;

void CSerialComm::LoadCOMPorts()
{
    m_arrCOMPortNames.clear();
}

void CSerialComm::GetModemOptions(CModemOptions& options) const
{
    std::lock_guard lock(g_modemMutex);
    options = g_modemOptions;
}

void CSerialComm::SetModemOptions(const CModemOptions& options)
{
    std::lock_guard lock(g_modemMutex);
    g_modemOptions = options;
}
