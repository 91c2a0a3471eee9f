// A private X server for one test: Xvfb on a display it picks itself (so that tests running
// side by side never meet), listening on its local socket only, without authorization (no
// one else can reach it). Stopped when the object goes.
#pragma once

#include <string>

#include "x11/support/Processes.h"

namespace x11test {

class TXServer {
 public:
  // Starts the server and waits until it accepts connections. On failure Failure() says why
  // (Xvfb missing, or it would not start) and Display() is empty.
  TXServer();
  ~TXServer();
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  // ":N", or empty when the server is not running.
  const std::string& Display() const { return fDisplay; }
  const std::string& Failure() const { return fFailure; }

 private:
  TChild fServer;
  std::string fDisplay;
  std::string fFailure;
};

}  // namespace x11test
