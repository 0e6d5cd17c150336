package com.kelmir.ludo;

import android.app.Activity;
import android.app.Dialog;
import android.net.Uri;
import android.webkit.WebResourceRequest;
import android.webkit.WebView;
import android.webkit.WebViewClient;

/**
 * The payment gateway's web checkout ("LaunchWebPaymentView"): the checkout address in a
 * full-screen web view. When the gateway sends the page to the return address, the outcome it
 * carries ({@code txStatus}, {@code message}) goes to the client as "WebViewAddMoneyResponse";
 * leaving with the back key reports "CANCELLED". The client only shows this outcome: the wallet
 * balance always comes from the service. UI thread only.
 */
final class CheckoutView {
    private final Activity activity;
    private Dialog dialog;
    private WebView web;
    private boolean reported;

    CheckoutView(Activity activity) {
        this.activity = activity;
    }

    void open(String url) {
        close();  // a new checkout replaces an open one; the client has replaced its callback too
        reported = false;
        web = new WebView(activity);
        web.getSettings().setJavaScriptEnabled(true);  // the gateway's page needs it
        web.getSettings().setDomStorageEnabled(true);
        web.setWebViewClient(new WebViewClient() {
            @Override
            public boolean shouldOverrideUrlLoading(WebView view, WebResourceRequest request) {
                if (!request.isForMainFrame() || !isReturnAddress(request.getUrl())) return false;
                String status = request.getUrl().getQueryParameter("txStatus");
                String message = request.getUrl().getQueryParameter("message");
                report(status == null || status.isEmpty() ? "PENDING" : status,
                        message != null ? message : "Your wallet shows the payment once it is confirmed");
                return true;
            }
        });
        dialog = new Dialog(activity, android.R.style.Theme_Black_NoTitleBar_Fullscreen);
        dialog.setContentView(web);
        dialog.setOnCancelListener(d -> report("CANCELLED", "The payment was cancelled"));
        dialog.show();
        web.loadUrl(url);
    }

    private void report(String status, String message) {
        if (reported) return;
        reported = true;
        HostMessages.toBridge(HostMessages.WEB_VIEW_ADD_MONEY_RESPONSE,
                new JsonText().put("message", message).put("txStatus", status).toString());
        close();
    }

    private void close() {
        if (dialog != null) dialog.dismiss();
        if (web != null) web.destroy();
        dialog = null;
        web = null;
    }

    // Scheme, host and path compared as parts: a text prefix would also match
    // "https://pay.example.invalid.attacker.test/...".
    static boolean isReturnAddress(Uri url) {
        Uri expected = Uri.parse(HostSettings.CHECKOUT_RETURN_URL);
        return url != null && expected.getScheme().equalsIgnoreCase(String.valueOf(url.getScheme()))
                && expected.getHost().equalsIgnoreCase(String.valueOf(url.getHost()))
                && expected.getPath().equals(url.getPath());
    }
}
