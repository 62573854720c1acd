#pragma once
// While it lives the calling thread reads and writes files as any user does: root otherwise opens,
// lists and writes a folder or file whatever its mode says, and a test of a refused write would
// never see the refusal. Only the effective set is lowered, so the end restores it.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutPermissionOverride
{
public:
  WithoutPermissionOverride()
  {
    m_ok = syscall(SYS_capget, &m_header, m_saved) == 0;
    __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    m_ok = m_ok && syscall(SYS_capset, &m_header, lowered) == 0;
  }
  ~WithoutPermissionOverride() { syscall(SYS_capset, &m_header, m_saved); }
  WithoutPermissionOverride(const WithoutPermissionOverride &) = delete;
  WithoutPermissionOverride &operator=(const WithoutPermissionOverride &) = delete;
  bool ok() const { return m_ok; }

private:
  __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct m_saved[2] = {};
  bool m_ok = false;
};
