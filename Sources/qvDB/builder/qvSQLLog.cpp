/*
 * Writes error records to the SQL log. Each record is assembled in memory from a timestamp,
 * localised captions and masked texts, then appended with a single write and synced to disk.
 */
#include "qvDB/builder/qvSQLLog.h"

#include "qvADO/qvConnectionString.h"
#include "qvCore/io/qvFileIO.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvScopeGuard.h"
#include "qvCore/text/qvSysUtils.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

std::string SQLLogFileName() {
  return AppFolder() + "dbres_sqllog.txt";
}

void AppendSQLLog(const std::string &source, const std::string &message) {
  char stamp[64] = {};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);

  std::string record;
  for (const std::string &entry :
       {std::string(stamp), Lookup("RSErrorInfo", "出错信息："), MaskSecrets(message),
        Lookup("RSErrorSource", "错误来源："), MaskSecrets(source)}) {
    record += entry;
    record += '\n';
  }

  // One append of the whole record, so that records of two processes never interleave.
  const std::string file = SQLLogFileName();
  // O_APPEND makes each write land at the current end of the file, and O_CREAT with mode 0644
  // creates the log on first use.
  int fd = qvio::OpenDescriptor(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    throw EqvError("Cannot open the SQL log " + file + ": " + std::strerror(errno));
  // The guard closes the descriptor on every exit, including the throw after a failed write.
  TqvScopeGuard closeLog([fd] { ::close(fd); });
  const qvio::TqvTransfer written = qvio::WriteAll(fd, record.data(), record.size());
  if (written.Error != 0)
    throw EqvError("Cannot write the SQL log " + file + ": " + std::strerror(written.Error));
  qvio::SyncDescriptor(fd);
}
