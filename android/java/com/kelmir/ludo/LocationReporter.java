package com.kelmir.ludo;

import android.app.Activity;
import android.content.Context;
import android.location.Address;
import android.location.Geocoder;
import android.location.Location;
import android.location.LocationManager;
import android.os.Looper;
import android.util.Log;
import java.io.IOException;
import java.util.List;
import java.util.Locale;

/**
 * Answers "GetUserLocation" once the location permission is granted: the last known position,
 * or the next fix when there is none, with its region ("state") named by the geocoder in
 * English, the form the service checks regions in. The geocoder may go to the network, so it
 * runs on a thread of its own.
 */
final class LocationReporter {
    private static final String TAG = "LudoHost";
    private final Activity activity;

    LocationReporter(Activity activity) {
        this.activity = activity;
    }

    /** Call with the permission granted; any thread. */
    void report() {
        LocationManager manager = (LocationManager) activity.getSystemService(Context.LOCATION_SERVICE);
        try {
            Location last = manager.getLastKnownLocation(LocationManager.NETWORK_PROVIDER);
            if (last == null) last = manager.getLastKnownLocation(LocationManager.GPS_PROVIDER);
            if (last != null) {
                describe(last);
                return;
            }
            String provider = manager.isProviderEnabled(LocationManager.NETWORK_PROVIDER)
                    ? LocationManager.NETWORK_PROVIDER
                    : LocationManager.GPS_PROVIDER;
            manager.requestSingleUpdate(provider, this::describe, Looper.getMainLooper());
        } catch (SecurityException revoked) {
            // The permission was taken back between the check and the call.
            HostMessages.toBridge(HostMessages.USER_LOCATION_DENIED, "denied");
        }
    }

    private void describe(Location location) {
        double latitude = location.getLatitude();
        double longitude = location.getLongitude();
        new Thread(() -> {
            String state = "";
            try {
                if (Geocoder.isPresent()) {
                    List<Address> found = new Geocoder(activity, Locale.ENGLISH).getFromLocation(latitude, longitude, 1);
                    if (found != null && !found.isEmpty() && found.get(0).getAdminArea() != null)
                        state = found.get(0).getAdminArea();
                }
            } catch (IOException unreachable) {
                Log.w(TAG, "GetUserLocation: the region could not be looked up");
            }
            HostMessages.toBridge(HostMessages.USER_LOCATION_RECEIVED,
                    new JsonText().put("state", state).put("longitude", longitude).put("latitude", latitude).toString());
        }, "location").start();
    }
}
