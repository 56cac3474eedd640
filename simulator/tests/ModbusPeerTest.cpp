// The simulator's Modbus TCP server against libmodbus clients on a free port:
// the address map, the standard's limits, four clients at once and a fifth refused.

#include "simulator/SimulatorHost.h"

#include <gtest/gtest.h>

#include <modbus/modbus.h>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <memory>
#include <vector>

using namespace sim;

namespace {

struct ModbusClient {
    explicit ModbusClient(uint16_t port) : ctx(modbus_new_tcp("127.0.0.1", port))
    {
        if (ctx != nullptr) {
            modbus_set_response_timeout(ctx, 2, 0);
            connected = modbus_connect(ctx) == 0;
        }
    }
    ~ModbusClient()
    {
        if (ctx != nullptr) {
            modbus_close(ctx);
            modbus_free(ctx);
        }
    }
    ModbusClient(const ModbusClient&) = delete;
    ModbusClient& operator=(const ModbusClient&) = delete;
    /// The exception code of a raw request's answer; 0 for a normal answer, -1 for none.
    int RawException(std::vector<uint8_t> pdu)
    {
        pdu.insert(pdu.begin(), 1);  // unit
        if (modbus_send_raw_request(ctx, pdu.data(), static_cast<int>(pdu.size())) < 0)
            return -1;
        uint8_t answer[MODBUS_TCP_MAX_ADU_LENGTH];
        const int n = modbus_receive_confirmation(ctx, answer);
        if (n < 9)
            return -1;
        return (answer[7] & 0x80) ? answer[8] : 0;
    }

    modbus_t* ctx;
    bool connected = false;
};

class ModbusPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.Start();
        ASSERT_GT(host.ModbusPort(), 0);
    }
    SimulatorHost host{SimulatorOptions{"127.0.0.1", 0, "127.0.0.1", 0}, FlashArea{}};
};

TEST_F(ModbusPeerTest, TheAddressMapReadsAndWrites)
{
    ModbusClient c(host.ModbusPort());
    ASSERT_TRUE(c.connected);
    // Holding registers: R, OR from 10000, SR from 11000 (SR4 is the identity word 111).
    ASSERT_EQ(modbus_write_register(c.ctx, 5, 1234), 1);
    const uint16_t block[3] = {7, 8, 9};
    ASSERT_EQ(modbus_write_registers(c.ctx, 10000, 3, block), 3);
    uint16_t words[3] = {};
    ASSERT_EQ(modbus_read_registers(c.ctx, 5, 1, words), 1);
    EXPECT_EQ(words[0], 1234);
    ASSERT_EQ(modbus_read_registers(c.ctx, 10000, 3, words), 3);
    EXPECT_EQ(words[2], 9);
    ASSERT_EQ(modbus_read_registers(c.ctx, 11004, 1, words), 1);
    EXPECT_EQ(words[0], 111);
    // Coils: O, S from 1000, SD from 3000; the RUN coil is 3003.
    uint8_t bits[8] = {};
    ASSERT_EQ(modbus_read_bits(c.ctx, 3003, 1, bits), 1);
    EXPECT_EQ(bits[0], 1);  // the simulator starts in RUN
    ASSERT_EQ(modbus_write_bit(c.ctx, 3003, 0), 1);
    ASSERT_EQ(modbus_read_bits(c.ctx, 3003, 1, bits), 1);
    EXPECT_EQ(bits[0], 0);
    ASSERT_EQ(modbus_write_bit(c.ctx, 3003, 1), 1);
    const uint8_t pattern[8] = {1, 0, 1, 1, 0, 0, 0, 1};
    ASSERT_EQ(modbus_write_bits(c.ctx, 1000, 8, pattern), 8);
    ASSERT_EQ(modbus_read_bits(c.ctx, 1000, 8, bits), 8);
    EXPECT_EQ(std::vector<uint8_t>(bits, bits + 8), std::vector<uint8_t>(pattern, pattern + 8));
    ASSERT_EQ(modbus_write_bit(c.ctx, 127, 1), 1);
    ASSERT_EQ(modbus_read_bits(c.ctx, 120, 8, bits), 8);
    EXPECT_EQ(bits[7], 1);
    // Discrete inputs are I, input registers IR; both read as the absent hardware gives them.
    ASSERT_EQ(modbus_read_input_bits(c.ctx, 0, 8, bits), 8);
    EXPECT_EQ(bits[0], 0);
    ASSERT_EQ(modbus_read_input_registers(c.ctx, 60, 4, words), 4);
    // Outside the map: exception 2.
    EXPECT_EQ(modbus_read_registers(c.ctx, 8185, 10, words), -1);
    EXPECT_EQ(errno, EMBXILADD);
    EXPECT_EQ(modbus_read_input_registers(c.ctx, 64, 1, words), -1);
    EXPECT_EQ(errno, EMBXILADD);
    EXPECT_EQ(modbus_read_bits(c.ctx, 128, 1, bits), -1);
    EXPECT_EQ(errno, EMBXILADD);
}

TEST_F(ModbusPeerTest, LimitsAndUnknownFunctionsAnswerExceptions)
{
    ModbusClient c(host.ModbusPort());
    ASSERT_TRUE(c.connected);
    EXPECT_EQ(c.RawException({3, 0, 0, 0, 126}), 3);                    // beyond 125 registers
    EXPECT_EQ(c.RawException({16, 0, 0, 0, 2, 3, 0, 1, 0}), 3);         // byte count not 2 x quantity
    EXPECT_EQ(c.RawException({15, 0, 0, 0, 9, 1, 0xFF}), 3);            // byte count not ceil(9 / 8)
    EXPECT_EQ(c.RawException({7}), 2);
    EXPECT_EQ(c.RawException({3, 0, 0, 0, 125}), 0);
    // The connection still serves normal requests.
    uint16_t word = 0;
    EXPECT_EQ(modbus_read_registers(c.ctx, 0, 1, &word), 1);
}

TEST_F(ModbusPeerTest, FourClientsAreServedAndAFifthIsRefused)
{
    std::vector<std::unique_ptr<ModbusClient>> clients;
    for (int k = 0; k < 4; ++k) {
        clients.push_back(std::make_unique<ModbusClient>(host.ModbusPort()));
        ASSERT_TRUE(clients.back()->connected);
    }
    for (int round = 0; round < 3; ++round) {
        for (size_t k = 0; k < clients.size(); ++k) {
            const auto value = static_cast<uint16_t>(100 * round + k);
            ASSERT_EQ(modbus_write_register(clients[k]->ctx, static_cast<int>(k), value), 1);
            uint16_t back = 0;
            ASSERT_EQ(modbus_read_registers(clients[(k + 1) % 4]->ctx, static_cast<int>(k), 1, &back), 1);
            EXPECT_EQ(back, value);
        }
    }
    ModbusClient fifth(host.ModbusPort());
    uint16_t word = 0;
    EXPECT_EQ(modbus_read_registers(fifth.ctx, 0, 1, &word), -1);
    // Once one leaves, a newcomer gets its slot.
    clients.pop_back();
    bool served = false;
    for (int attempt = 0; attempt < 50 && !served; ++attempt) {
        ModbusClient late(host.ModbusPort());
        served = late.connected && modbus_read_registers(late.ctx, 0, 1, &word) == 1;
    }
    EXPECT_TRUE(served);
}

TEST_F(ModbusPeerTest, APortInUseLeavesTheSimulatorRunningWithoutModbus)
{
    SimulatorHost second{SimulatorOptions{"127.0.0.1", 0, "127.0.0.1", host.ModbusPort()}, FlashArea{}};
    second.Start();
    EXPECT_EQ(second.ModbusPort(), 0);
    EXPECT_GT(second.EditorPort(), 0);
    second.Stop();
    // The first one still answers.
    ModbusClient c(host.ModbusPort());
    uint16_t word = 0;
    EXPECT_EQ(modbus_read_registers(c.ctx, 0, 1, &word), 1);
}

TEST_F(ModbusPeerTest, AFrameThatIsNoModbusTcpFrameClosesTheConnection)
{
    ModbusClient c(host.ModbusPort());
    ASSERT_TRUE(c.connected);
    const uint8_t junk[6] = {0, 1, 0, 0, 0x01, 0x20};  // a length of 288
    ASSERT_EQ(::send(modbus_get_socket(c.ctx), junk, sizeof junk, MSG_NOSIGNAL), 6);
    pollfd p{modbus_get_socket(c.ctx), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    uint8_t byte = 0;
    EXPECT_LE(::recv(modbus_get_socket(c.ctx), &byte, 1, 0), 0);  // closed, or reset
}

}  // namespace
