[MySQL]

[MySQL reverse]

[SQLServer]

[SQLServer reverse]

[Oracle]

[Oracle reverse]

[Access]

[Access reverse]

[SQLAnyWhere]

[SQLAnyWhere reverse]

[SQLite]

[SQLite reverse]

[PostgreSQL]

[PostgreSQL reverse]
