package zumbra.terminal;

// The object registered here receives the library's callbacks; its class
// declares (or inherits) every cb_ method, since register() looks up all of
// them and throws NoSuchMethodError at the first it does not find (README,
// "Java callbacks").
public class NativeEcrCallbacks {
    static { System.loadLibrary("zumbrajni"); }

    public native int register();
}
