package zumbra.terminal;

import static zumbra.terminal.Checks.bytes;
import static zumbra.terminal.Checks.check;
import static zumbra.terminal.Checks.checkBytes;
import static zumbra.terminal.Checks.checkEquals;
import static zumbra.terminal.PerThreadLines.expect;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

// The binding's one TLV store under several Java threads: one thread makes
// and frees it (tlvInit, tlvClean) over and over while others add, replace,
// find, read and remove a tag in it and read the whole store. A call has the
// store to itself for its whole call, finds none, or is refused as busy with
// the library's line on its own thread; a value read back is one a thread
// wrote; the virtual machine ends by itself. Before that, from a callback of
// a running store call, the lifecycle methods and a second store call are
// refused and the running call goes on; after it, alone, a tag added is read
// back.
public final class TlvStoreThreadsTest {
    private static final int TLV_OK = 0, TLV_MISSING = 2, TLV_PRESENT = 3, TLV_CORRUPTED = 4;
    private static final String NO_STORE = "TLV context not initialized";
    private static final int CYCLES = 20000, CALLS = 20000, WORKERS = 3;
    // Each thread stops after this long even if its rounds are not done.
    private static final long MAX_MILLIS = 2000;
    private static final long GIVE_UP_MILLIS = 30000;
    private static final int TAG = 0x9F02;

    private static final PerThreadLines host = new PerThreadLines();

    // The value worker k writes: k three times.
    private static byte[] valueOf(int worker) {
        return bytes(worker, worker, worker);
    }

    // A code of a store call made while the store may be missing or busy.
    private static void expectCode(int answer, String call, int... alsoFine) {
        boolean fine = answer == TLV_OK
                || (answer == TLV_CORRUPTED && (host.logged(PerThreadLines.TLV_BUSY) || host.logged(NO_STORE)));
        for (int code : alsoFine) fine |= answer == code;
        expect(fine, call + " answered " + answer);
    }

    // tlvClean made again while it is refused as busy; the other threads
    // stop after MAX_MILLIS, so it is refused for good only if the store is
    // never released.
    private static void cleanUntilDone() {
        long giveUp = System.currentTimeMillis() + MAX_MILLIS + GIVE_UP_MILLIS;
        while (System.currentTimeMillis() < giveUp) {
            host.forget();
            NativeTlvStorage.tlvClean();
            if (!host.logged(PerThreadLines.TLV_BUSY)) return;
            Thread.yield();
        }
        expect(false, "tlvClean refused every time");
    }

    private static void cycle() {
        long end = System.currentTimeMillis() + MAX_MILLIS;
        for (int i = 0; i < CYCLES && System.currentTimeMillis() < end; i++) {
            host.forget();
            NativeTlvStorage.tlvInit();
            // Refused: no store was made, and none is left to free.
            if (host.logged(PerThreadLines.TLV_BUSY)) continue;
            cleanUntilDone();
        }
    }

    private static void work(int worker) {
        byte[] mine = valueOf(worker);
        long end = System.currentTimeMillis() + MAX_MILLIS;
        for (int i = 0; i < CALLS && System.currentTimeMillis() < end; i++) {
            host.forget();
            expectCode(NativeTlvStorage.addTag(TAG, mine, mine.length), "addTag", TLV_PRESENT);
            host.forget();
            expectCode(NativeTlvStorage.forceAddTag(TAG, mine, mine.length), "forceAddTag");
            host.forget();
            expectCode(NativeTlvStorage.replaceTag(TAG, mine, mine.length), "replaceTag", TLV_MISSING);
            host.forget();
            expectCode(NativeTlvStorage.findTag(TAG), "findTag", TLV_MISSING);
            byte[] read = NativeTlvStorage.readTag(TAG);
            boolean written = read == null;
            for (int k = 1; k <= WORKERS; k++) written |= Arrays.equals(read, valueOf(k));
            expect(written, "readTag answered " + Arrays.toString(read));
            byte[] image = NativeTlvStorage.readBuffer();
            expect(image == null || image.length % 6 == 0, "readBuffer answered " + Arrays.toString(image));
            host.forget();
            expectCode(NativeTlvStorage.removeTag(TAG), "removeTag", TLV_MISSING);
            if (i % 16 == 0) {
                host.forget();
                expectCode(NativeTlvStorage.clearStore(), "clearStore");
            }
        }
    }

    // The calls a callback of a running store call makes, with the answer
    // each must give (null for the void methods and the reader), all refused.
    private static void fromACallback() {
        NativeTlvStorage.tlvInit();
        List<String> failures = new ArrayList<>();
        boolean[] raised = {false};
        host.onBusLine = line -> {
            host.onBusLine = null;
            raised[0] = true;
            Object[][] cases = {
                {"tlvClean", (Runnable) NativeTlvStorage::tlvClean},
                {"tlvInit", (Runnable) NativeTlvStorage::tlvInit},
                {"readTag", (Runnable) () -> {
                    if (NativeTlvStorage.readTag(TAG) != null) failures.add("readTag read a value");
                }},
                {"addTag", (Runnable) () -> {
                    int answer = NativeTlvStorage.addTag(TAG, bytes(9), 1);
                    if (answer != TLV_CORRUPTED) failures.add("addTag answered " + answer);
                }},
            };
            for (Object[] c : cases) {
                host.forget();
                ((Runnable) c[1]).run();
                if (!host.logged(PerThreadLines.TLV_BUSY)) failures.add(c[0] + " not refused as busy");
            }
        };
        checkEquals(TLV_OK, NativeTlvStorage.addTag(TAG, bytes(1, 2, 3), 3), "the running addTag");
        host.onBusLine = null;
        check(raised[0], "the running addTag raised a callback");
        checkEquals(List.of(), failures, "calls from a callback of a store call");
        checkBytes(bytes(1, 2, 3), NativeTlvStorage.readTag(TAG), "the running addTag's value in its store");
        NativeTlvStorage.tlvClean();
        check(NativeTlvStorage.readTag(TAG) == null, "no store after tlvClean");
    }

    public static void main(String[] args) throws Exception {
        checkEquals(0, host.register(), "register");
        // The store's functions log only once the loggers have started, which
        // a terminal method does: without them no busy line would reach the
        // threads.
        check(NativeEcrPaymentTerminal.getLibVersion() != null, "getLibVersion");
        fromACallback();

        List<Thread> threads = new ArrayList<>();
        threads.add(new Thread(TlvStoreThreadsTest::cycle, "cycler"));
        for (int k = 1; k <= WORKERS; k++) {
            final int worker = k;
            threads.add(new Thread(() -> work(worker), "worker-" + k));
        }
        for (Thread t : threads) t.start();
        for (Thread t : threads) t.join();
        PerThreadLines.reportFailures();

        // The cycler left no store; one made alone keeps what is added.
        checkEquals(TLV_CORRUPTED, NativeTlvStorage.findTag(TAG), "findTag after the last tlvClean");
        NativeTlvStorage.tlvInit();
        checkEquals(TLV_OK, NativeTlvStorage.addTag(TAG, bytes(4, 5, 6, 7), 4), "addTag alone");
        checkBytes(bytes(4, 5, 6, 7), NativeTlvStorage.readTag(TAG), "readTag alone");
        NativeTlvStorage.tlvClean();
        Checks.finish();
    }
}
