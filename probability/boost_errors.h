// What Boost.Math does when it refuses its arguments or its series fail:
// it throws, as it does by default, but without formatting a message with
// the value in it.  The default formatting goes through a string stream,
// which brings the C++ locale machinery into every program that computes a
// probability, and so into every start of it.  Only the kind of failure is
// used (the test then has no probability), never the message.
//
// The policies are chosen for the whole library (CMakeLists.txt); this
// header gives the handlers they call, and is included after the Boost
// headers by every file of the library that uses Boost.Math.
#pragma once

#include <boost/math/policies/error_handling.hpp>
#include <stdexcept>

namespace boost::math::policies {

template <class T>
T user_domain_error(const char*, const char* message, const T&) {
  throw std::domain_error(message);
}
template <class T>
T user_pole_error(const char*, const char* message, const T&) {
  throw std::domain_error(message);
}
template <class T>
T user_overflow_error(const char*, const char* message, const T&) {
  throw std::overflow_error(message);
}
template <class T>
T user_evaluation_error(const char*, const char* message, const T&) {
  throw boost::math::evaluation_error(message);
}
template <class T, class TargetType>
TargetType user_rounding_error(const char*, const char* message, const T&, const TargetType&) {
  throw boost::math::rounding_error(message);
}

}  // namespace boost::math::policies
