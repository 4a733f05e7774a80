// The platform's serial ports: the open texts, opening what is no serial device, raw 8-bit
// transfer both ways over a pseudo-terminal, the receive buffer's size, a line that goes away,
// and the null form.
#include <gtest/gtest.h>

#include <string>

#include "platform/host.h"
#include "pty_support.h"
#include "test_support.h"

namespace {

using platform::SerialOptions;

// Checks the parser of open texts against a table, then drives real ports over pseudo-terminals.
// test::PtyPair plays the remote end, and its path() is what the port under test opens.
// open_failure turns one attempt to open into an error code, and two of the tests share it. Data
// and hang-ups may take a moment to arrive, so the tests poll with short sleeps and a limit on the
// tries, and a broken port ends in a failed check instead of a hang.
struct OptionCase {
    const char* text;
    int port, speed;
    char parity;
    int data_bits, stop_bits;
    bool raise_rts;
    int tb, rb, cts, dsr, cd;
};

// Fields left out of a text take defaults: "com1:" alone gives 300 baud, even parity, 7 data bits,
// 1 stop bit, 512-byte buffers and waits of 1000 ms for CTS and DSR. With RS the expected line
// waits are 0 as well, although those texts name no CS or DS.
const OptionCase k_option_cases[] = {
    {"COM1:9600,N,8,1,BIN,RS,TB2048,RB2048", 1, 9600, 'N', 8, 1, false, 2048, 2048, 0, 0, 0},
    {"COM2:300,N,8,1,BIN,RS,TB128,RB128", 2, 300, 'N', 8, 1, false, 128, 128, 0, 0, 0},
    // The receiving text: the device's defaults wait for the remote's lines.
    {"COM1:2400,N,8,1", 1, 2400, 'N', 8, 1, true, 512, 512, 1000, 1000, 0},
    {"com1:", 1, 300, 'E', 7, 1, true, 512, 512, 1000, 1000, 0},
    {"COM1:1200,O,7,2,CS0,DS250,CD100", 1, 1200, 'O', 7, 2, true, 512, 512, 0, 250, 100},
};

TEST(SerialOptions, OpenTexts) {
    for (const OptionCase& c : k_option_cases) {
        SCOPED_TRACE(c.text);
        const SerialOptions o = SerialOptions::parse(c.text);
        EXPECT_EQ(o.port, c.port);
        EXPECT_EQ(o.speed, c.speed);
        EXPECT_EQ(o.parity, c.parity);
        EXPECT_EQ(o.data_bits, c.data_bits);
        EXPECT_EQ(o.stop_bits, c.stop_bits);
        EXPECT_EQ(o.raise_rts, c.raise_rts);
        EXPECT_EQ(o.transmit_buffer, c.tb);
        EXPECT_EQ(o.receive_buffer, c.rb);
        EXPECT_EQ(o.cts_wait_ms, c.cts);
        EXPECT_EQ(o.dsr_wait_ms, c.dsr);
        EXPECT_EQ(o.carrier_wait_ms, c.cd);
    }
}

TEST(SerialOptions, TextsThatCannotBeUsed) {
    // Each text has one thing wrong: the port number, a missing colon, the device, the speed, the
    // parity, the data bits, the stop bits, an unknown word, or a buffer size that is absent or no
    // number.
    for (const char* t :
         {"COM3:9600", "COM1", "LPT1:9600", "COM1:9601", "COM1:9600,X", "COM1:9600,N,9",
          "COM1:9600,N,8,3", "COM1:9600,N,8,1,FAST", "COM1:9600,N,8,1,TB", "COM1:9600,N,8,1,RBx"}) {
        SCOPED_TRACE(t);
        try {
            SerialOptions::parse(t);
            ADD_FAILURE() << "accepted";
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.code, platform::err::bad_file_name);
        }
    }
}

// The path is given for both ports, so the COM1 in the text opens it. The result 0 means that the
// open succeeded.
int open_failure(const std::string& path) {
    auto ports = platform::make_serial_ports(path, path);
    try {
        ports->open(SerialOptions::parse("COM1:9600,N,8,1"));
    } catch (const platform::RuntimeError& e) {
        return e.code;
    }
    return 0;
}

TEST(SerialPorts, WhatIsNoSerialDeviceFailsToOpenAtOnce) {
    test::TempDir dir;
    test::write_bytes(dir.path() / "plain", "data");
    ::mkfifo((dir.str() + "/fifo").c_str(), 0600);
    // The FIFO has no peer, so an open that waited for one would hang the test.
    for (const std::string& path : {dir.str() + "/plain", dir.str(), dir.str() + "/missing",
                                    dir.str() + "/fifo", std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(open_failure(path), platform::err::device_unavailable);
    }
}

TEST(SerialPorts, RawBytesBothWays) {
    test::PtyPair line;
    // Only the second path exists: the COM2 in the text must select it.
    auto ports = platform::make_serial_ports("/nonexistent", line.path());
    auto port = ports->open(SerialOptions::parse("COM2:9600,N,8,1,BIN,RS,TB2048,RB2048"));
    std::string all;
    // The 256 values include CR, LF, NUL and the control characters that a terminal in its usual
    // mode would translate or act on.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    port->write(all);
    port->close();
    // No line-end translation, no echo, no signal characters.
    EXPECT_EQ(line.received(), all);

    port = ports->open(SerialOptions::parse("COM2:9600,N,8,1"));
    EXPECT_EQ(line.send(all), all.size());
    std::string got;
    // The bytes may come in several pieces, so they are gathered until the count is right or the
    // tries run out.
    for (int tries = 0; got.size() < all.size() && tries < 2000; ++tries) {
        if (port->bytes_waiting() == 0) ::usleep(1000);
        got += port->read(1000);
    }
    EXPECT_EQ(got, all);
    // An echoing port would have sent the received bytes back to the remote end.
    EXPECT_EQ(line.received(50), "");
    port->close();
}

TEST(SerialPorts, NoMoreWaitingThanTheReceiveBuffer) {
    test::PtyPair line;
    auto ports = platform::make_serial_ports(line.path(), "");
    auto port = ports->open(SerialOptions::parse("COM1:9600,N,8,1,BIN,RS,TB128,RB128"));
    line.send(std::string(1000, 'x'));
    int waiting = 0;
    // The loop also stops on a count above 128, which the check below then catches.
    for (int tries = 0; waiting < 128 && tries < 1000; ++tries) {
        waiting = port->bytes_waiting();
        if (waiting < 128) ::usleep(1000);
    }
    EXPECT_EQ(waiting, 128);
    // The rest is not lost: it comes as the buffer empties.
    std::size_t total = 0;
    // At 128 bytes a read, 1000 bytes need at least eight reads: seven full ones and 104 bytes.
    for (int tries = 0; total < 1000 && tries < 2000; ++tries) {
        const std::size_t n = port->read(128).size();
        total += n;
        if (n == 0) ::usleep(1000);
    }
    EXPECT_EQ(total, 1000u);
}

TEST(SerialPorts, ALineThatGoesAwayFailsTheReadAndTheOpen) {
    test::PtyPair line;
    auto ports = platform::make_serial_ports(line.path(), "");
    auto port = ports->open(SerialOptions::parse("COM1:9600,N,8,1"));
    line.hang_up();
    try {
        // The hang-up need not show at the first poll, so the port gets about 100 ms to report it.
        for (int i = 0; i < 100; ++i) {
            port->bytes_waiting();
            ::usleep(1000);
        }
        ADD_FAILURE() << "no failure";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.code, platform::err::device_io);
    }
    EXPECT_THROW(port->write("X"), platform::RuntimeError);
    EXPECT_NE(open_failure(line.path()), 0);
}

TEST(SerialPorts, NullFormTakesEverythingAndNeverReceives) {
    auto ports = platform::make_null_serial_ports();
    auto port = ports->open(SerialOptions::parse("COM1:9600,N,8,1"));
    port->write("X\r\n");
    EXPECT_EQ(port->bytes_waiting(), 0);
    EXPECT_EQ(port->read(10), "");
    port->close();
}

}  // namespace
