package zumbra.terminal;

import static zumbra.terminal.Checks.bytes;
import static zumbra.terminal.Checks.check;
import static zumbra.terminal.Checks.checkBytes;
import static zumbra.terminal.Checks.checkEquals;
import static zumbra.terminal.NativeEcrPaymentTerminal.*;

import java.io.IOException;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.SocketTimeoutException;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Callable;

// Java ints that the library's parameter cannot hold are refused by the
// binding, never cut to fit: each method answers as for a refused argument
// and logs "<method>: <what> <value> out of range <first>..<last>, call
// refused", and the library is not called. The numbers at the edges of each
// range reach the library unchanged.
public final class NumberRangesTest {
    private static final int OK = 0, INVALID_ARGUMENT = 4, PR_OK = 0, PR_REFUSED = 3, STORE_OK = 0,
            STORE_REFUSED = -1;
    private static final int LINK_TIMEOUT_MS = 300;
    private static final String U8 = "0..255", U16 = "0..65535", U32 = "0..4294967295",
            SIZE = "0..18446744073709551615";
    private static final int TAG_PRODUCT_LIST = 0x7F01;
    private static final String NO_REFUSAL = null;

    private static final RecordingCallbacks host = new RecordingCallbacks();
    private static final InetAddress LOOPBACK = InetAddress.getLoopbackAddress();

    private static String refusal(String method, String what, long value, String range) {
        return method + ": " + what + " " + value + " out of range " + range + ", call refused";
    }

    // The business lines logged since line `from`, without their time and level.
    private static List<String> messagesSince(int from) {
        List<String> messages = new ArrayList<>();
        for (String line : host.busLines.subList(from, host.busLines.size())) {
            int dash = line.indexOf(" - ");
            messages.add((dash < 0 ? line : line.substring(dash + 3)).strip());
        }
        return messages;
    }

    private static Object call(Callable<Object> call) {
        try {
            return call.call();
        } catch (Exception e) {
            return e;
        }
    }

    // Runs one row: its answer, and its refusal line, or none when `line` is
    // NO_REFUSAL. Answers the messages the call logged.
    private static List<String> row(String what, Callable<Object> run, Object answer, String line) {
        int from = host.busLines.size();
        Object actual = call(run);
        if (answer instanceof byte[]) {
            checkBytes((byte[]) answer, actual instanceof byte[] ? (byte[]) actual : null, what);
        } else {
            checkEquals(answer, actual, what);
        }
        List<String> messages = messagesSince(from);
        List<String> refusals = new ArrayList<>();
        for (String m : messages) {
            if (m.contains(" out of range ") && m.endsWith(", call refused")) refusals.add(m);
        }
        List<String> expected = line == NO_REFUSAL ? List.of() : List.of(line);
        checkEquals(expected, refusals, what + ": refusal lines");
        return messages;
    }

    // True when a connection arrived at the listener within its time-out.
    private static boolean reached(ServerSocket listener) throws IOException {
        try {
            listener.accept().close();
            return true;
        } catch (SocketTimeoutException e) {
            return false;
        }
    }

    private static ServerSocket listener(int port) throws IOException {
        ServerSocket listener = new ServerSocket(port, 50, LOOPBACK);
        listener.setSoTimeout(LINK_TIMEOUT_MS);
        return listener;
    }

    // A port beyond 16 bits never reaches the listener whose port it would
    // be cut to; ports and time-outs at the edges of their ranges still link.
    private static void links() throws IOException {
        try (ServerSocket listener = listener(0)) {
            int p = listener.getLocalPort();
            Object[][] rows = {
                {"port p + 65536", p + 65536, LINK_TIMEOUT_MS, INVALID_ARGUMENT,
                 refusal("setTcpIpLink", "port", p + 65536, U16), false},
                {"port -1", -1, LINK_TIMEOUT_MS, INVALID_ARGUMENT, refusal("setTcpIpLink", "port", -1, U16), false},
                {"port 65536", 65536, LINK_TIMEOUT_MS, INVALID_ARGUMENT,
                 refusal("setTcpIpLink", "port", 65536, U16), false},
                {"time-out -1", p, -1, INVALID_ARGUMENT, refusal("setTcpIpLink", "time-out", -1, U32), false},
                {"port p", p, LINK_TIMEOUT_MS, OK, NO_REFUSAL, true},
                {"time-out 0", p, 0, OK, NO_REFUSAL, true},
            };
            for (Object[] r : rows) {
                row("setTcpIpLink, " + r[0], () -> setTcpIpLink("127.0.0.1", (Integer) r[1], (Integer) r[2]),
                    r[3], (String) r[4]);
                checkEquals(r[5], reached(listener), "setTcpIpLink, " + r[0] + ": the listener on p reached");
            }
        }
        // The highest port, where it is free on this machine.
        ServerSocket highest = null;
        try {
            highest = listener(65535);
        } catch (IOException busy) {
            System.out.println("port 65535 is taken here: its row checks only that it is not refused");
        }
        try {
            int answer = setTcpIpLink("127.0.0.1", 65535, LINK_TIMEOUT_MS);
            check(answer != INVALID_ARGUMENT, "setTcpIpLink, port 65535 is not refused: " + answer);
            if (highest != null) {
                checkEquals(OK, answer, "setTcpIpLink, port 65535");
                check(reached(highest), "setTcpIpLink, port 65535: the listener on 65535 reached");
            }
        } finally {
            if (highest != null) highest.close();
        }
    }

    // Every other method that takes a number with a range: a value beyond
    // it, and the edges.
    private static void numbers() {
        // A product list of 255 items, item i holding the byte i.
        byte[] list = new byte[255 * 7];
        for (int i = 0; i < 255; i++) {
            System.arraycopy(bytes(0x7F, 0x01, 0x04, 0xDF, 0x01, 0x01, i + 1), 0, list, i * 7, 7);
        }
        checkEquals(OK, setTag(TAG_PRODUCT_LIST, list), "a fleet product list of 255 items");
        byte[] phrase = bytes('x', 0);
        Object[][] rows = {
            {"setSerialLink, time-out -1", (Callable<Object>) () -> setSerialLink("/dev/zq-no-such-port", 0, 5, -1),
             INVALID_ARGUMENT, refusal("setSerialLink", "time-out", -1, U32)},
            {"setSerialLink, data mode 4", (Callable<Object>) () -> setSerialLink("/dev/zq-no-such-port", 4, 5, 1),
             INVALID_ARGUMENT, refusal("setSerialLink", "data mode", 4, "0..3")},
            {"setSerialLink, baud rate -1", (Callable<Object>) () -> setSerialLink("/dev/zq-no-such-port", 0, -1, 1),
             INVALID_ARGUMENT, refusal("setSerialLink", "baud rate", -1, "0..5")},
            {"setTransactionId -1", (Callable<Object>) () -> setTransactionId(-1), INVALID_ARGUMENT,
             refusal("setTransactionId", "transaction id", -1, U32)},
            {"setCardsetId -1", (Callable<Object>) () -> setCardsetId(-1), INVALID_ARGUMENT,
             refusal("setCardsetId", "cardset id", -1, U32)},
            {"setCurrencyId -1", (Callable<Object>) () -> setCurrencyId(-1), INVALID_ARGUMENT,
             refusal("setCurrencyId", "currency id", -1, U32)},
            {"setHandleTerminalRequests -1", (Callable<Object>) () -> setHandleTerminalRequests(-1), INVALID_ARGUMENT,
             refusal("setHandleTerminalRequests", "mode", -1, U32)},
            {"setTerminalIndex 256", (Callable<Object>) () -> setTerminalIndex(256), INVALID_ARGUMENT,
             refusal("setTerminalIndex", "terminal index", 256, U8)},
            {"setTerminalIndex -1", (Callable<Object>) () -> setTerminalIndex(-1), INVALID_ARGUMENT,
             refusal("setTerminalIndex", "terminal index", -1, U8)},
            {"setEvoucherOperationType 256", (Callable<Object>) () -> setEvoucherOperationType(256),
             INVALID_ARGUMENT, refusal("setEvoucherOperationType", "operation type", 256, U8)},
            {"setEvoucherOperationType 255", (Callable<Object>) () -> setEvoucherOperationType(255), OK, NO_REFUSAL},
            {"readFleetCardProductData 256", (Callable<Object>) () -> readFleetCardProductData(256), null,
             refusal("readFleetCardProductData", "product index", 256, U8)},
            {"readFleetCardProductData 255", (Callable<Object>) () -> readFleetCardProductData(255),
             bytes(0xDF, 0x01, 0x01, 0xFF), NO_REFUSAL},
            {"readReportEntry -1", (Callable<Object>) () -> readReportEntry(-1), null,
             refusal("readReportEntry", "entry id", -1, SIZE)},
            {"setNormalLineLength -1", (Callable<Object>) () -> setNormalLineLength(-1), PR_REFUSED,
             refusal("setNormalLineLength", "line length", -1, U32)},
            {"setSmallLineLength -1", (Callable<Object>) () -> setSmallLineLength(-1), PR_REFUSED,
             refusal("setSmallLineLength", "line length", -1, U32)},
            {"setBigLineLength -1", (Callable<Object>) () -> setBigLineLength(-1), PR_REFUSED,
             refusal("setBigLineLength", "line length", -1, U32)},
            {"setBigLineLength 0", (Callable<Object>) () -> setBigLineLength(0), PR_OK, NO_REFUSAL},
            {"setupDictionary, phrase id -1",
             (Callable<Object>) () -> setupDictionary(new int[] {20, -1}, new byte[][] {phrase, phrase}),
             PR_REFUSED, refusal("setupDictionary", "phrase id", -1, U32)},
            {"setDictionaryPhrase -1", (Callable<Object>) () -> { setDictionaryPhrase(-1, phrase); return null; },
             null, refusal("setDictionaryPhrase", "phrase id", -1, U32)},
            {"setFiscalFormatLine, id -1", (Callable<Object>) () -> { setFiscalFormatLine(-1, 1, 1); return null; },
             null, refusal("setFiscalFormatLine", "fiscal line id", -1, U32)},
            {"setFiscalFormatLine, printer line -1",
             (Callable<Object>) () -> { setFiscalFormatLine(5, -1, 1); return null; },
             null, refusal("setFiscalFormatLine", "printer line", -1, U32)},
            {"setFiscalFormatLine, length -1", (Callable<Object>) () -> { setFiscalFormatLine(5, 1, -1); return null; },
             null, refusal("setFiscalFormatLine", "length", -1, U32)},
            {"setProtocol -1", (Callable<Object>) () -> { setProtocol(-1); return null; },
             null, refusal("setProtocol", "protocol id", -1, U32)},
            // The binding's own TLV store: a negative length is refused, the
            // whole array is not.
            {"NativeTlvStorage.addTag, length -1",
             (Callable<Object>) () -> NativeTlvStorage.addTag(0x9F02, bytes(1, 2), -1), STORE_REFUSED,
             refusal("addTag", "length", -1, SIZE)},
            {"NativeTlvStorage.setBuffer, length -1",
             (Callable<Object>) () -> NativeTlvStorage.setBuffer(bytes(0x9F, 0x02, 0x01, 0x05), -1), STORE_REFUSED,
             refusal("setBuffer", "length", -1, SIZE)},
            {"NativeTlvStorage.addTag, the whole array", (Callable<Object>) () -> NativeTlvStorage.addTag(0x9F02,
             bytes(1, 2), 2), STORE_OK, NO_REFUSAL},
            {"NativeTlvStorage.readTag", (Callable<Object>) () -> NativeTlvStorage.readTag(0x9F02), bytes(1, 2),
             NO_REFUSAL},
        };
        for (Object[] r : rows) {
            @SuppressWarnings("unchecked")
            Callable<Object> run = (Callable<Object>) r[1];
            row((String) r[0], run, r[2], (String) r[3]);
        }
        // The library refuses terminal index 255 itself (an index is below
        // 10), naming all of it.
        List<String> logged = row("setTerminalIndex 255", () -> setTerminalIndex(255), INVALID_ARGUMENT, NO_REFUSAL);
        check(logged.contains("Incorrect terminal index 255"), "terminal index 255 reaches the library whole: " + logged);
    }

    public static void main(String[] args) throws IOException {
        checkEquals(0, host.register(), "register");
        checkEquals(OK, initialize(), "initialize");
        setProtocol(0);
        checkEquals(OK, initializePrintout(), "initializePrintout");
        NativeTlvStorage.tlvInit();
        links();
        numbers();
        NativeTlvStorage.tlvClean();
        cleanupPrintout();
        closeConnection();
        cleanup();
        Checks.finish();
    }
}
