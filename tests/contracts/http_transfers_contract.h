// The contract of the HTTP bookkeeping both platforms share (engine/http_transfers.h), as a
// table of cases with no test framework of its own, so that the same cases run natively (the
// ctest HttpTransfersContract) and compiled to WebAssembly under node (http.contract_wasm).
// Each case returns what went wrong, or nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/http_transfers.h"

namespace http_contract {

using engine::HttpId;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::HttpTransfer;
using engine::HttpTransfers;

// A book whose platform side records what it was asked to stop.
struct Book {
  std::vector<std::pair<HttpId, bool>> stopped;  // id, whether it was running
  std::vector<std::string> heard;                // "<id>:<ok>:<error>" in delivery order
  // The callback keeps this Book's address, so a Book must stay where it was made and not be
  // copied or moved.
  HttpTransfers transfers{[this](HttpTransfer& t, bool running) { stopped.emplace_back(t.id, running); }};

  // The request's url serves as its label in heard: a refused request for "a" is recorded as
  // "a:failed:refused", a good one as "a:ok". The callback holds this Book's address and must not
  // outlive it.
  engine::Http::Done hear() {
    return [this](const HttpResponse& r) {
      heard.push_back(r.url + ":" + (r.ok ? "ok" : "failed") + (r.error.empty() ? "" : ":" + r.error));
    };
  }
  HttpId start(const std::string& url, long timeoutMs = 20000) {
    HttpRequest request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    request.connectTimeoutMs = 100;
    return transfers.start(transfers.make<HttpTransfer>(request, hear(), nullptr));
  }
  // The platform's answer for a running transfer: whether there was one to answer.
  bool answer(HttpId id, bool ok = true) {
    // Ownership passes to this function, and nothing comes back for a transfer that is not
    // running, such as a cancelled one. finish() has to take the transfer back, or its callback
    // would never be delivered.
    std::unique_ptr<HttpTransfer> t = transfers.takeRunning(id);
    if (!t) return false;
    t->response.ok = ok;
    t->response.status = ok ? 200 : 0;
    if (!ok) t->response.error = "refused";
    transfers.finish(std::move(t));
    return true;
  }
};

// For messages: "a" and "b" give "[a, b]", and no items give "[]".
inline std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return "[" + text + "]";
}

// run returns an empty text when the case holds, otherwise the fault.
struct Case {
  const char* name;
  std::function<std::string()> run;
};

// Each case makes its own Book, so none depends on the order or outcome of another.
inline std::vector<Case> cases() {
  return {
      {"ids grow and are never reused, even after a cancel",
       [] {
         Book book;
         const HttpId a = book.start("a");
         book.transfers.cancel(a);
         const HttpId b = book.start("b");
         HttpRequest request;
         // A request that fails before starting takes an id from the same sequence, so it must
         // come after b.
         const HttpId c = book.transfers.fail(book.transfers.make<HttpTransfer>(request, nullptr, nullptr), "no host");
         return a < b && b < c ? "" : "ids " + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c);
       }},
      {"answers are delivered in request order, whatever order they came in",
       [] {
         Book book;
         const HttpId a = book.start("a"), b = book.start("b"), c = book.start("c");
         // Answered in the order c, a, b but expected as a, b, c; the failed answer for a keeps
         // its place like the others.
         book.answer(c);
         book.answer(a, false);
         book.answer(b);
         book.transfers.deliver();
         const std::vector<std::string> want{"a:failed:refused", "b:ok", "c:ok"};
         return book.heard == want ? "" : "heard " + joined(book.heard);
       }},
      {"nothing is delivered before deliver(), a failure before starting included",
       [] {
         Book book;
         HttpRequest request;
         request.url = "https:///path";
         book.transfers.fail(book.transfers.make<HttpTransfer>(request, book.hear(), nullptr), "no host");
         book.answer(book.start("a"));
         if (!book.heard.empty()) return "heard before deliver(): " + joined(book.heard);
         // Both transfers still await delivery, so two are in flight and none is running. The
         // literal is wrapped in std::string because all returns of a lambda must have one type.
         if (book.transfers.inFlight() != 2 || book.transfers.running() != 0) return std::string("wrong counts");
         book.transfers.deliver();
         const std::vector<std::string> want{"https:///path:failed:no host", "a:ok"};
         if (book.heard != want) return "heard " + joined(book.heard);
         return book.transfers.inFlight() == 0 ? std::string() : std::string("still in flight after delivery");
       }},
      {"a cancelled transfer never calls back, running or waiting, and the platform stops it once",
       [] {
         Book book;
         // One transfer is left unanswered and the other is answered but undelivered, so the
         // cancels below meet both states.
         const HttpId running = book.start("running"), waiting = book.start("waiting");
         book.answer(waiting);
         book.transfers.cancel(running);
         book.transfers.cancel(waiting);
         book.transfers.cancel(running);  // again: ignored
         book.transfers.cancel(999);      // unknown: ignored
         if (book.answer(running)) return std::string("a cancelled transfer could still be answered");
         book.transfers.deliver();
         if (!book.heard.empty()) return "heard " + joined(book.heard);
         // Two entries only, in the order of the cancels: the repeated and the unknown id must not
         // reach the platform side. The flag tells it whether there was still work to stop.
         const std::vector<std::pair<HttpId, bool>> want{{running, true}, {waiting, false}};
         return book.stopped == want ? std::string() : std::string("stopped the wrong ones or twice");
       }},
      {"a callback may cancel one still waiting its turn; one it starts waits for the next delivery",
       [] {
         Book book;
         // Declared before the callback, which captures it by reference, because the id is known
         // only once the second request has started.
         HttpId second = 0;
         HttpRequest request;
         request.url = "first";
         const HttpId first = book.transfers.start(book.transfers.make<HttpTransfer>(
             request,
             [&book, &second](const HttpResponse&) {
               book.heard.push_back("first");
               book.transfers.cancel(second);
               // Started and answered within the delivery, so it is already finished while
               // deliver() is at work and must still be held for the next call.
               book.answer(book.start("later"));
             },
             nullptr));
         second = book.start("second");
         book.answer(first);
         // The second transfer has its answer before delivery begins, so only the cancel inside
         // the first callback can keep it from being heard.
         book.answer(second);
         book.transfers.deliver();
         if (book.heard != std::vector<std::string>{"first"}) return "heard " + joined(book.heard);
         book.transfers.deliver();
         const std::vector<std::string> want{"first", "later:ok"};
         return book.heard == want ? "" : "heard " + joined(book.heard);
       }},
      {"cancelAll stops every transfer and the longest timeout counts running ones only",
       [] {
         Book book;
         book.start("short", 1000);
         const HttpId slow = book.start("slow", 30000);
         book.start("middle", 5000);
         if (book.transfers.longestTimeoutMs() != 30000) return std::string("longest timeout not 30000");
         book.answer(slow);
         // With the 30000 one answered, 1000 and 5000 are left running, so the longest is 5000.
         if (book.transfers.longestTimeoutMs() != 5000) return std::string("a finished transfer still counts");
         book.transfers.cancelAll();
         book.transfers.deliver();
         if (!book.heard.empty()) return "heard " + joined(book.heard);
         // Three stops, since the slow transfer was answered but not delivered and so still has to
         // be stopped.
         if (book.transfers.inFlight() != 0 || book.stopped.size() != 3) return std::string("not all stopped");
         return book.transfers.longestTimeoutMs() == 0 ? std::string() : std::string("timeout left behind");
       }},
  };
}

// Every case's fault, "<case>: <what went wrong>"; empty when the contract holds.
inline std::vector<std::string> faults() {
  std::vector<std::string> found;
  // Goes on after a fault, so that one run reports every case that fails.
  for (const Case& c : cases()) {
    if (std::string fault = c.run(); !fault.empty()) found.push_back(std::string(c.name) + ": " + fault);
  }
  return found;
}

}  // namespace http_contract
