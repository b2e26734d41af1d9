// A host class that only the application's own class loader can see: it is compiled outside the
// JVM's class path and loaded by a class loader the test makes, as an app's classes are on a phone.
package org.snugglebrook.hidden;

public class HiddenHost {
    public static String hello() {
        return "from the app loader";
    }
}
