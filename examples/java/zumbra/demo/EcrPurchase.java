package zumbra.demo;

import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import zumbra.api.EcrPrintoutLine;
import zumbra.terminal.NativeEcrCallbacks;
import zumbra.terminal.NativeEcrPaymentTerminal;

// EcrPurchase: one card purchase on a payment terminal, from a Java host.
//
//   javac -cp <prefix>/share/java/zumbrajni.jar -d <classes> EcrPurchase.java
//   java -Djava.library.path=<prefix>/lib -cp <prefix>/share/java/zumbrajni.jar:<classes> \
//       zumbra.demo.EcrPurchase [address [port [amount]]]
//
// address defaults to 127.0.0.1, port to 5000 and amount to 1250 (minor
// units of the terminal's currency, so 12.50). The program connects over
// TCP/IP, answers what the terminal asks by printing it (and saying yes),
// runs the purchase, prints its outcome and the merchant and customer copies
// of its receipt. Every answer of the library is printed with its name from
// the library's public headers, "3 (ECR_COMM_ERROR)". It waits up to 30 s for
// each reply of the terminal, and says so before it starts. Exit status: 0
// when the purchase went through; 1 when it did not, or when a setter refused
// its value (the program stops there); 2 with the usage line when the address
// is not a dotted IPv4 address (the library takes no host name and no IPv6),
// the port not a number from 1 to 65535 or the amount not 1 to 12 digits, or
// all zeros.
public final class EcrPurchase {
    // Time-out of every exchange with the terminal, in milliseconds: a
    // terminal that stays silent holds a command this long before it answers
    // ECR_COMM_ERROR.
    private static final int LINK_TIMEOUT_MS = 30000;
    private static final int ECR_OK = 0;
    private static final int ECR_COMM_ERROR = 3;
    private static final int TRANSACTION_ACCEPTED = 0;
    // The longest amount the library takes, in digits.
    private static final int AMOUNT_MAX_DIGITS = 12;
    // The names of the library's answers, by number: ecr_status of
    // zumbra_ecr_types.h (2 is never answered), and the printout codes of
    // zumbra_printout.h.
    private static final String[] STATUS_NAMES = {"ECR_OK", "ECR_ERROR", null, "ECR_COMM_ERROR",
            "ECR_INVALID_ARGUMENT", "ECR_NO_DATA", "ECR_NOT_INITIALIZED", "ECR_NOT_IMPLEMENTED",
            "ECR_LOGGER_ERROR", "ECR_EMPTY"};
    private static final String[] PRINTOUT_STATUS_NAMES = {"PRINTOUT_OK", "PRINTOUT_NULL_CTX", null,
            "PRINTOUT_VALUE_REFUSED", "PRINTOUT_CLOSING_DAY_REFUSED", "PRINTOUT_NO_MORE_LINES"};
    // The terminal's status as the status callback gets it
    // (zumbra_terminal_status.h), by number.
    private static final String[] TERMINAL_STATUS_NAMES = {"TERMINAL_STATUS_READY",
            "TERMINAL_STATUS_WAITING_FOR_CARD", "TERMINAL_STATUS_WAITING_FOR_PIN", "TERMINAL_STATUS_PROMPT_3",
            "TERMINAL_STATUS_PROMPT_4", "TERMINAL_STATUS_WAITING_FOR_SIGNATURE", "TERMINAL_STATUS_END_DATA_READY",
            "TERMINAL_STATUS_WAITING_FOR_CARD_REMOVAL", "TERMINAL_STATUS_BUSY", "TERMINAL_STATUS_PROCESSING",
            "TERMINAL_STATUS_ASK_FOR_COPY", "TERMINAL_STATUS_ASK_FOR_AUTHORIZATION_CODE",
            "TERMINAL_STATUS_WAITING_FOR_USER_ACTION", "TERMINAL_STATUS_BATCH_COMPLETED",
            "TERMINAL_STATUS_ASK_FOR_CURRENCY", "TERMINAL_STATUS_ASK_FOR_CASHBACK", "TERMINAL_STATUS_PROMPT_16",
            "TERMINAL_STATUS_WAITING_FOR_AMOUNT", "TERMINAL_STATUS_ASK_FOR_SELECTION",
            "TERMINAL_STATUS_APPLICATION_ERROR", "TERMINAL_STATUS_RECONCILIATION_NEEDED",
            "TERMINAL_STATUS_UNRECOGNISED"};
    // The last return code: the protocol's outcome of the last command
    // (ecr_getLastReturnCode in zumbra_ecr.h), by number.
    private static final String[] RETURN_CODE_MEANINGS = {"success", "communication error",
            "argument missing", "unknown return code", "the terminal's return code 2 or 3",
            "the terminal's return code 4", "the terminal's return code 5", "the terminal's return code 6",
            "the terminal's return code 7 or 64", "no data", "the terminal's return code 9",
            "the terminal's return code 11", "terminal not ready", "unexpected terminal status"};
    // The command that runs this program, for its usage line: the launchers
    // name themselves in this property.
    private static final String COMMAND = System.getProperty("zumbra.demo.command", "zumbra.demo.EcrPurchase");
    // Texts for people come from the library as Windows-1250 bytes.
    private static final Charset TERMINAL_TEXT = Charset.forName("windows-1250");

    private EcrPurchase() {}

    private static String text(byte[] bytes) {
        return bytes == null ? "" : new String(bytes, TERMINAL_TEXT);
    }

    // ---- The library's answers, by name ----

    private static String named(int status, String[] names) {
        String name = status >= 0 && status < names.length ? names[status] : null;
        // -1: the binding could not read a Java argument.
        if (status == -1) name = "a Java argument not read";
        return status + " (" + (name == null ? "not a code of the library" : name) + ")";
    }

    private static String terminalStatusName(int status) {
        String name = status >= 0 && status < TERMINAL_STATUS_NAMES.length ? TERMINAL_STATUS_NAMES[status] : null;
        return status + " (" + (name == null ? "not a terminal status" : name) + ")";
    }

    private static String returnCodeMeaning(int code) {
        // -1: the binding found no context to read it from.
        if (code == -1) return "-1 (no context)";
        String meaning = code >= 0 && code < RETURN_CODE_MEANINGS.length ? RETURN_CODE_MEANINGS[code] : null;
        return code + " (" + (meaning == null ? "not a return code" : meaning) + ")";
    }

    private static String statusName(int status) {
        return named(status, STATUS_NAMES);
    }

    // Prints what a method answered when it is not ECR_OK; true for ECR_OK.
    private static boolean accepted(String method, int status) {
        if (status == ECR_OK) return true;
        System.out.println(method + ": " + statusName(status));
        return false;
    }

    // ---- The receipt ----

    // A print line as a receipt printer would get it; its text is zero-filled
    // up to the line length of its font.
    private static void showLine(EcrPrintoutLine line) {
        if (line.lineType == EcrPrintoutLine.LINE_PICTURE) {
            System.out.println("  [" + (line.pictureType == EcrPrintoutLine.PICTURE_HEADER_LOGO ? "header" : "footer")
                    + " logo]");
            return;
        }
        int length = 0;
        while (length < line.text.length && line.text[length] != 0) length++;
        System.out.println("  |" + new String(line.text, 0, length, TERMINAL_TEXT) + "|"
                + (line.fontSize == EcrPrintoutLine.FONT_BIG ? " big" : "")
                + (line.fontSize == EcrPrintoutLine.FONT_SMALL ? " small" : "")
                + (line.bold != 0 ? " bold" : "") + (line.negative != 0 ? " inverted" : ""));
    }

    // One copy of the receipt of the last transaction, built and shown line by line.
    private static void printReceipt(boolean customerCopy) {
        int status = NativeEcrPaymentTerminal.prepareTransactionPrintout(customerCopy);
        System.out.println((customerCopy ? "customer" : "merchant") + " copy of the receipt ("
                + NativeEcrPaymentTerminal.getNumberOfLines() + " lines):");
        if (status != 0) {
            System.out.println("prepareTransactionPrintout: " + named(status, PRINTOUT_STATUS_NAMES));
        }
        for (EcrPrintoutLine line = NativeEcrPaymentTerminal.getNextLine(); line != null;
                line = NativeEcrPaymentTerminal.getNextLine()) {
            showLine(line);
        }
    }

    private static void printReceipts() {
        NativeEcrPaymentTerminal.initializePrintout();
        NativeEcrPaymentTerminal.setNormalLineLength(40);
        NativeEcrPaymentTerminal.setBigLineLength(20);
        NativeEcrPaymentTerminal.setSmallLineLength(48);
        // The receipt's header asks the terminal for its general information
        // (address, merchant and terminal IDs) when the purchase did not bring
        // them; that request names the terminal by its index.
        accepted("setTerminalIndex", NativeEcrPaymentTerminal.setTerminalIndex(1));
        printReceipt(false);
        printReceipt(true);
        NativeEcrPaymentTerminal.cleanupPrintout();
    }

    // What the terminal asks the host. The library's own log goes to its log
    // files (log4crc), so the log callbacks print nothing. It declares every
    // cb_ method, the log ones too: register() looks them all up and throws
    // NoSuchMethodError at the first one a class lacks.
    public static final class Host extends NativeEcrCallbacks {
        public void cb_DevLog(byte[] line) {}
        public void cb_CommLog(byte[] line) {}
        public void cb_BusLog(byte[] line) {}

        public void cb_StatusChange(int status) {
            System.out.println("  terminal status: " + terminalStatusName(status));
        }
        public void cb_ShowPromptScreen(byte[] prompt) {
            System.out.println("  terminal shows: " + text(prompt));
        }
        public void cb_ShowOkScreen(byte[] prompt) {
            System.out.println("  terminal shows: " + text(prompt));
        }
        public boolean cb_WaitForCard(byte[] prompt) {
            System.out.println("  terminal waits for a card: " + text(prompt));
            return true;  // false would interrupt the transaction
        }
        public boolean cb_WaitForPin(byte[] prompt) {
            System.out.println("  terminal waits for the PIN: " + text(prompt));
            return true;
        }
        public void cb_WaitForCardRemoval(byte[] prompt) {
            System.out.println("  terminal waits for the card to be removed: " + text(prompt));
        }
        public boolean cb_SignatureRequest(byte[] prompt) {
            System.out.println("  terminal asks whether the signature is right: " + text(prompt) + " -> yes");
            return true;
        }
        public boolean cb_CopyRequest(byte[] prompt) {
            System.out.println("  terminal asks for a copy of the receipt: " + text(prompt) + " -> no");
            return false;
        }
        public boolean cb_ShowYesNoScreen(byte[] prompt) {
            System.out.println("  terminal asks: " + text(prompt) + " -> yes");
            return true;
        }
        // Choices are answered with the first entry of the list (counted from 1).
        public int cb_AskForCurrency(String[] labels) {
            if (labels.length == 0) return -1;
            System.out.println("  terminal asks for a currency of " + String.join(", ", labels) + " -> " + labels[0]);
            return 1;
        }
        public int cb_AskForSelection(byte[][] options, byte[] title) {
            if (options.length == 0) return -1;
            System.out.println("  terminal asks to choose: " + text(title) + " -> " + text(options[0]));
            return 1;
        }
        // This host enters no data: a null answer leaves the library's own.
        private static String noData(String what, byte[] prompt) {
            System.out.println("  terminal asks for " + what + ": " + text(prompt) + " -> none");
            return null;
        }
        public String cb_GetCashbackAmount(byte[] prompt, int minLength, int maxLength) {
            return noData("a cashback amount", prompt);
        }
        public String cb_GetAuthorizationCode(byte[] prompt, int minLength, int maxLength) {
            return noData("an authorisation code", prompt);
        }
        public String cb_GetUserData(byte[] prompt, int minLength, int maxLength) {
            return noData("data", prompt);
        }
        public String cb_GetAmount(byte[] prompt, int minLength, int maxLength) {
            return noData("an amount", prompt);
        }
    }

    // ---- The arguments ----

    // True when text is one digit or more and nothing else.
    private static boolean isDigits(String text) {
        if (text.isEmpty()) return false;
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c < '0' || c > '9') return false;
        }
        return true;
    }

    // True for a dotted IPv4 address, as the library reads it: four numbers
    // from 0 to 255 in decimal digits, without a leading zero, joined by dots.
    private static boolean isDottedIpv4(String text) {
        String[] parts = text.split("\\.", -1);
        if (parts.length != 4) return false;
        for (String part : parts) {
            if (!isDigits(part) || part.length() > 3 || (part.length() > 1 && part.charAt(0) == '0')
                    || Integer.parseInt(part) > 255) {
                return false;
            }
        }
        return true;
    }

    // An amount to pay: 1 to 12 digits, as the library takes them, and not all
    // zeros. The library's setter takes 0 as well, but keeps it as no amount:
    // the purchase would then read the terminal's status and stop with
    // ECR_NO_DATA, "Transaction amount required but missing" in the developer
    // log. Refused here, where the user learns why at once.
    private static boolean isAmount(String text) {
        return isDigits(text) && text.length() <= AMOUNT_MAX_DIGITS && !text.matches("0+");
    }

    // A port from 1 to 65535, written in digits alone; 0 for anything else.
    private static int parsePort(String text) {
        if (!isDigits(text)) return 0;
        int value = 0;
        for (int i = 0; i < text.length(); i++) {
            value = value * 10 + (text.charAt(i) - '0');
            if (value > 65535) return 0;
        }
        return value;
    }

    public static void main(String[] args) {
        // Texts for people come as Windows-1250; the console shows UTF-8,
        // whatever the locale the virtual machine was started in.
        System.setOut(new PrintStream(new FileOutputStream(FileDescriptor.out), true, StandardCharsets.UTF_8));
        String address = args.length > 0 ? args[0] : "127.0.0.1";
        int port = args.length > 1 ? parsePort(args[1]) : 5000;
        String amount = args.length > 2 ? args[2] : "1250";
        if (args.length > 3 || !isDottedIpv4(address) || port == 0 || !isAmount(amount)) {
            System.err.println("usage: " + COMMAND + " [address [port [amount]]]");
            System.err.println("  address a dotted IPv4 address such as 192.168.1.50 (no host name, no IPv6),");
            System.err.println("  port 1 to 65535, amount 1 to 12 digits, not all zeros (minor units of the");
            System.err.println("  terminal's currency)");
            System.exit(2);
        }

        System.out.println("libzumbrajni " + NativeEcrPaymentTerminal.getLibVersion());
        if (!accepted("initialize", NativeEcrPaymentTerminal.initialize())) System.exit(1);
        NativeEcrPaymentTerminal.setProtocol(0);  // 0: the Talvoren protocol
        System.out.println("connecting to " + address + ":" + port);
        int status = NativeEcrPaymentTerminal.setTcpIpLink(address, port, LINK_TIMEOUT_MS);
        if (status == ECR_COMM_ERROR) {
            // The link is set but not connected: every command connects first.
            System.out.println("setTcpIpLink: " + statusName(status)
                    + ": terminal not reachable yet; the purchase connects again");
        } else if (!accepted("setTcpIpLink", status)) {
            NativeEcrPaymentTerminal.cleanup();
            System.exit(1);
        }
        // Host has every method, so register() throws nothing; it answers -1
        // only when it could register nothing at all (no memory), and then
        // changes nothing: with no earlier registration the library answers
        // the terminal with its built-in defaults, and none of the questions
        // is printed.
        int registered = new Host().register();
        if (registered != 0) {
            System.out.println("register: " + registered
                    + ": no callback registered; the library answers the terminal with its built-in defaults");
        }

        // The request: which cash register asks, what it asks, for how much.
        // Set before every transaction: the terminal's replies replace the
        // stored kind, amount and title, so a second sale must not rely on
        // the first's. A purchase with a value the library refused would not be
        // the one asked for: the first refusal ends the program.
        if (!accepted("setCashRegisterId", NativeEcrPaymentTerminal.setCashRegisterId("1"))
                || !accepted("setTransactionType", NativeEcrPaymentTerminal.setTransactionType(0))  // purchase
                // none: an empty title clears one a reply left
                || !accepted("setTransactionTitle", NativeEcrPaymentTerminal.setTransactionTitle(""))
                || !accepted("setTransactionAmount", NativeEcrPaymentTerminal.setTransactionAmount(amount))) {
            NativeEcrPaymentTerminal.closeConnection();
            NativeEcrPaymentTerminal.cleanup();
            System.out.println("purchase not done");
            System.exit(1);
        }

        System.out.println("purchase of " + amount + "; waiting for the terminal, up to "
                + LINK_TIMEOUT_MS / 1000 + " s for each of its replies");
        status = NativeEcrPaymentTerminal.startTransaction();
        System.out.println("startTransaction: " + statusName(status) + ", last return code: "
                + returnCodeMeaning(NativeEcrPaymentTerminal.getLastReturnCode()));

        boolean succeeded = false;
        if (status == ECR_OK) {
            int result = NativeEcrPaymentTerminal.readTransactionResult();
            if (result < 0) {
                System.out.println("transaction result: not available");
            } else {
                succeeded = result == TRANSACTION_ACCEPTED;
                System.out.println("transaction result: " + result + (succeeded ? " (accepted)" : " (not accepted)"));
                System.out.println("  amount " + NativeEcrPaymentTerminal.readTransactionAmount()
                        + " " + NativeEcrPaymentTerminal.readTransactionCurrencyLabel()
                        + ", " + NativeEcrPaymentTerminal.readTransactionDate()
                        + " " + NativeEcrPaymentTerminal.readTransactionTime()
                        + ", terminal " + NativeEcrPaymentTerminal.readTerminalId());
            }
            // Accepted or declined, a transaction that ran to its end has a receipt.
            printReceipts();
        }

        NativeEcrPaymentTerminal.closeConnection();
        NativeEcrPaymentTerminal.cleanup();
        System.out.println(succeeded ? "purchase done" : "purchase not done");
        System.exit(succeeded ? 0 : 1);
    }
}
