/*
 * Counts answered requests, refusals and database errors in memory and prints them for a
 * Prometheus scrape. Request and Refused add to maps that Text reads back, all three under one
 * mutex, so a scrape sees no half-counted request. A series appears with its first event and stays
 * for the life of the object.
 */
#include "server/Metrics.h"

#include <sstream>

namespace server {

void Metrics::Request(const std::string& endpoint, int status, double seconds) {
  std::lock_guard lock(mutex_);
  Series& s = requests_[{endpoint, status}];
  ++s.count;
  s.sum += seconds;
  // Buckets are cumulative, as the histogram format asks: 0.03 s adds one to each bound from 0.05
  // to 1.0, and 2 s adds to none.
  for (size_t i = 0; i < kBounds.size(); ++i)
    if (seconds <= kBounds[i]) ++s.buckets[i];
}

void Metrics::Refused(const std::string& reason) {
  std::lock_guard lock(mutex_);
  ++refused_[reason];
}

std::string Metrics::Text() const {
  std::lock_guard lock(mutex_);
  std::ostringstream out;
  out << "# HELP tess_requests_total Requests answered, by endpoint and status.\n"
      << "# TYPE tess_requests_total counter\n";
  for (const auto& [key, s] : requests_)
    out << "tess_requests_total{endpoint=\"" << key.first << "\",code=\"" << key.second << "\"} "
        << s.count << '\n';
  out << "# HELP tess_request_seconds Time to answer, by endpoint and status.\n"
      << "# TYPE tess_request_seconds histogram\n";
  for (const auto& [key, s] : requests_) {
    const std::string labels =
        "endpoint=\"" + key.first + "\",code=\"" + std::to_string(key.second) + "\"";
    for (size_t i = 0; i < kBounds.size(); ++i)
      out << "tess_request_seconds_bucket{" << labels << ",le=\"" << kBounds[i] << "\"} "
          << s.buckets[i] << '\n';
    // The +Inf bucket equals the count, so it takes in answers slower than the last bound.
    out << "tess_request_seconds_bucket{" << labels << ",le=\"+Inf\"} " << s.count << '\n'
        << "tess_request_seconds_sum{" << labels << "} " << s.sum << '\n'
        << "tess_request_seconds_count{" << labels << "} " << s.count << '\n';
  }
  // This counter is atomic because DatabaseError adds to it without the mutex.
  out << "# HELP tess_database_errors_total Requests that failed on the database.\n"
      << "# TYPE tess_database_errors_total counter\n"
      << "tess_database_errors_total " << dbErrors_.load() << '\n'
      << "# HELP tess_refused_total Requests refused by a limit, by reason.\n"
      << "# TYPE tess_refused_total counter\n";
  for (const auto& [reason, n] : refused_)
    out << "tess_refused_total{reason=\"" << reason << "\"} " << n << '\n';
  return out.str();
}

}  // namespace server
